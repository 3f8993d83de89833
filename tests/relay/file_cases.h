#pragma once
// Files and what the relay makes of them: the caller's bytes and the
// redirected console output. Both host tiers run this table.
#include <string>

namespace relay_test {

struct FileCase {
    const char* name;
    std::string bytes;
    std::string on_line;   // what the caller receives
    std::string shown;     // redirected console output
};

inline const FileCase file_cases[] = {
    {"empty", "", "\r\n", ""},
    {"no final line end", "A\r\nB", "\r\nA\r\nB\r\n", "A\r\nB\r\n"},
    {"final line end adds no line", "A\r\nB\r\n", "\r\nA\r\nB\r\n", "A\r\nB\r\n"},
    {"empty line inside", "A\r\n\r\nB\r\n", "\r\nA\r\n\r\nB\r\n", "A\r\n\r\nB\r\n"},
    {"Ctrl-Z ends the file", "A\r\nBC\x1a" "D\r\nE\r\n", "\r\nA\r\nBC\r\n", "A\r\nBC\r\n"},
    {"line feeds alone are text", "A\nB\nC\n", "\r\nA\nB\nC\n\r\n", "A\nB\nC\n\r\n"},
    {"CR CR LF", "A\r\r\nB", "\r\nA\r\n\r\nB\r\n", "A\r\n\r\nB\r\n"},
    {"CR without LF", "A\rB\r", "\r\nA\r\nB\r\n", "A\r\nB\r\n"},
    // Zero bytes are gone before any line rule looks: none is left to begin a line.
    {"zero bytes vanish", std::string("A\0B\r\n\0", 7), "\r\nAB\r\n", "AB\r\n"},
    {"LF CR is text", "A\n\rB\r\nC", "\r\nA\n\rB\r\nC\r\n", "A\n\rB\r\nC\r\n"},
    {"a line feed starting a line", "A\r\n\nB\r\n", "\r\nA\r\n\nB\r\n", "A\r\n\nB\r\n"},
    {"CR NUL LF", std::string("A\r\0\nB", 5), "\r\nA\r\nB\r\n", "A\r\nB\r\n"},
    {"CR NUL NUL LF", std::string("A\r\0\0\nB", 6), "\r\nA\r\nB\r\n", "A\r\nB\r\n"},
    {"LF NUL CR is text", std::string("A\n\0\rB", 5), "\r\nA\n\rB\r\n", "A\n\rB\r\n"},
    {"zeros only, more than a block", std::string(9000, '\0'), "\r\n", ""},
    {"zeros before a Ctrl-Z", std::string("A\r\n\0\0\x1a" "B\r\n", 9), "\r\nA\r\n", "A\r\n"},
    // The CR ends the first block, a block of zeros follows, the line feed begins the third.
    {"a block of zeros between CR and LF", std::string(8191, 'a') + '\r' + std::string(8192, '\0') + "\nB",
     "\r\n" + std::string(8191, 'a') + "\r\nB\r\n", std::string(8191, 'a') + "\r\nB\r\n"},
    // The second block holds only the last line, without its line end: past
    // it the block still holds the first block's text, which is not the file's.
    {"a last line alone in the second block", std::string(8190, 'a') + "\r\nB",
     "\r\n" + std::string(8190, 'a') + "\r\nB\r\n", std::string(8190, 'a') + "\r\nB\r\n"},
    {"8-bit characters", "\xB0\xB1\xFF\r\n", "\r\n\xB0\xB1\xFF\r\n", "\xB0\xB1\xFF\r\n"},
};

}  // namespace relay_test
