#pragma once
// How a fuzz target reports that the program and its model disagree: the
// two sides, printable, then an abort that libFuzzer records as a crash
// and keeps the input of.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// Control characters and bytes above 126 as \xNN, so that both sides can be read.
inline std::string printable(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            text += static_cast<char>(c);
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        text += escaped;
    }
    return text;
}

[[noreturn]] inline void disagree(const char* what, const std::string& program, const std::string& model)
{
    std::fprintf(stderr, "%s differs from the model\n  program: \"%s\"\n  model:   \"%s\"\n", what,
                 printable(program).c_str(), printable(model).c_str());
    std::abort();
}

inline void expect_equal(const char* what, const std::string& program, const std::string& model)
{
    if (program != model) disagree(what, program, model);
}

inline void expect_equal(const char* what, long long program, long long model)
{
    if (program != model) disagree(what, std::to_string(program), std::to_string(model));
}

inline void expect(const char* what, bool holds)
{
    if (!holds) disagree(what, "does not hold", "holds");
}

// Reads the input front to back; past its end every byte reads as zero, so
// that any input, the empty one too, decodes to some run.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }
    uint16_t word()
    {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | byte() << 8);
    }
    std::string rest()
    {
        const size_t from = next_ < size_ ? next_ : size_;
        next_ = size_;
        return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t next_ = 0;
};

}  // namespace fuzz
