#pragma once
// The lines of each shape that the benchmark sends (short, ordinary and
// long lines), as fixtures for the machine-code tier's figures. A fixture
// holds whole rounds of its lengths' pattern, so that its lines average as
// the shape's do.
#include <string>

namespace machine_code {

struct Shape {
    const char* name;
    const char* lengths;
    int lines;  // the cost figures' fixture
    int (*length)(int line);
};

inline const Shape shapes[] = {
    {"short lines", "0 to 5 characters, a third empty", 300, [](int line) { return line % 3 ? 1 + line % 5 : 0; }},
    {"ordinary", "79 characters", 200, [](int) { return 79; }},
    {"long lines", "2,000 to 8,000 characters", 10, [](int line) { return 2000 + 1500 * (line % 5); }},
};
inline const Shape& short_lines = shapes[0];
inline const Shape& ordinary = shapes[1];
inline const Shape& long_lines = shapes[2];

// That many lines of the shape: words and blanks, each line ended by CR LF.
inline std::string fixture(const Shape& shape, int lines)
{
    static const std::string words = "the board has new files this week and the caller may read the news ";
    std::string text;
    for (int line = 0; line < lines; ++line) {
        for (int column = 0; column < shape.length(line); ++column)
            text += words[(7 * line + column) % words.size()];
        text += "\r\n";
    }
    return text;
}

}  // namespace machine_code
