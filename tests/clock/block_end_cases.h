#pragma once
// Caller-log lines placed so that one of KALVOREN's 4 KB reads ends at each
// of their offsets in turn: inside the mark, between the mark and the "(",
// inside the parentheses, between a CR and its LF.
#include <ostream>
#include <string>
#include <vector>

namespace clock_test {

constexpr size_t log_block = 4096;
constexpr uint8_t block_end_clock_seconds = 42;

// A qualifying line ahead of the one under test: its time stands when the
// line under test is passed over.
constexpr char earlier_line[] = "00 / (01:01:01)\r\n";
constexpr char earlier_time[] = "01:01:01";

struct BlockEndCase {
    const char* name;
    std::string line;
    const char* time_set;  // the log's time, as the run has no difference
};

inline void PrintTo(const BlockEndCase& c, std::ostream* out) { *out << c.name; }

inline const std::vector<BlockEndCase>& block_end_cases()
{
    static const std::vector<BlockEndCase> cases = {
        {"eight characters", "00 / (12:34:56)\r\n", "12:34:56"},
        {"five characters", "00 / (12:34)\r\n", "12:34:42"},
        {"text around the mark and the time", "a00 / b(12:34:56)c\r\n", "12:34:56"},
        {"the mark after the time", "(12:34:56) 00 / \r\n", "12:34:56"},
        {"the mark after three zeros", "000 / (12:34:56)\r\n", "12:34:56"},
        {"a broken mark", "00 0 / (12:34:56)\r\n", earlier_time},
        {"the mark on the line before", "00 / \r\n(12:34:56)\r\n", earlier_time},
        {"the time on the line before the mark", "(12:34:56)\r\n00 / \r\n", earlier_time},
        {"nine characters", "00 / (12:34:567)\r\n", earlier_time},
        {"a CR LF inside the parentheses", "00 / (12:\r\n34:56)\r\n", earlier_time},
        {"a CR inside the parentheses", "00 / (12:3\r4:56)\r\n", earlier_time},
        {"an LF inside the parentheses", "00 / (12:34\n:56)\r\n", earlier_time},
        {"a qualifying line after a line end inside the parentheses", "00 / (12:\r\n00 / (05:06:07)\r\n",
         "05:06:07"},
    };
    return cases;
}

// The log with a block ending `into_line` characters into the line: the
// earlier line and filler fill the rest of the first block. The filler is a
// line of its own, or the start of the line under test.
inline std::string log_ending_a_block_in(const std::string& line, size_t into_line, bool filler_ends_its_line)
{
    const size_t filler = log_block - into_line - (sizeof earlier_line - 1);
    return earlier_line + (filler_ends_its_line ? std::string(filler - 2, 'x') + "\r\n" : std::string(filler, 'x')) +
           line;
}

}  // namespace clock_test
