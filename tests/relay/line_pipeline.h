#pragma once
// SENDARO's line pipeline by its rules, for both host tiers: files made of
// known lines, what the caller, the screen and standard output must show of
// them, and a watch on the order of sending and showing. The rules hold
// however slow the UART, which is what decides how much of the side work
// the send loop gets to.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pc/sim/machine.h"

namespace relay_test {

// A file, and the lines that the relay must find in it.
struct LinesFile {
    std::vector<std::string> lines;
    std::string bytes;
};

// Each line with its CR LF, as redirected output has them and the caller
// after the line break.
inline std::string with_crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Lines of every kind the relay meets: empty, short, a row long and longer,
// over the 256 cells laid out ahead, with a tab (a control character that
// is text), an 8-bit character or a line feed inside; some end in a CR
// alone, and some hold a zero byte in the file, which the line has not.
// Lengths from `random` after the fixed ones, up to `size` bytes.
inline LinesFile varied_lines(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    const int fixed[] = {0, 1, 2, 3, 4, 5, 79, 80, 81, 255, 256, 257, 300};
    LinesFile file;
    for (size_t n = 0; file.bytes.size() < size; ++n) {
        const int length = n < std::size(fixed) ? fixed[n] : static_cast<int>(random() % 300);
        std::string line;
        for (int i = 0; i < length; ++i) line += static_cast<char>('!' + (n * 7 + i) % 90);
        if (length > 10) line[length / 2] = "\t\xB0\n"[n % 3];
        std::string in_file = line;
        if (length > 10 && n % 4 == 0) in_file.insert(length / 3, 1, '\0');
        file.lines.push_back(line);
        file.bytes += in_file + (n % 5 == 0 ? "\r" : "\r\n");
    }
    return file;
}

// The text screen's characters and attributes, a row each, and its cursor.
struct Screen {
    std::vector<std::string> characters, attributes;
    size_t cursor_row = 0, cursor_column = 0;
};

inline Screen screen_of(const sim::Machine& pc, size_t rows)
{
    Screen screen;
    for (size_t row = 0; row < rows; ++row) {
        screen.characters.push_back(pc.screen_row(static_cast<int>(row)));
        screen.attributes.push_back(pc.screen_attributes(static_cast<int>(row)));
    }
    screen.cursor_row = pc.cursor_row();
    screen.cursor_column = pc.cursor_column();
    return screen;
}

// Where the lines leave the screen: each from the cursor on, on as many
// rows as it takes, in the attribute that stood under the cursor where the
// first line began; the cursor then at the start of the row after it. The
// rows below the screen's last come in blank, in that attribute, and the
// screen shows the last rows up to the cursor's. A cursor that another
// program left past the right edge counts as at it, so that a line starts
// on the next row; one below the screen counts as on its last row. Neither
// stands on a cell, so a screen with such a cursor keeps one attribute.
inline Screen after_lines(const Screen& before, const std::vector<std::string>& lines)
{
    if (lines.empty()) return before;  // not even the cursor moves
    const size_t rows = before.characters.size(), columns = before.characters[0].size();
    size_t row = std::min(before.cursor_row, rows - 1), column = std::min(before.cursor_column, columns);
    const char attribute = before.attributes[row][std::min(column, columns - 1)];
    Screen tape = before;
    for (const std::string& line : lines) {
        const size_t taken = line.empty() ? 1 : (column + line.size() - 1) / columns + 1;
        while (tape.characters.size() <= row + taken) {
            tape.characters.push_back(std::string(columns, ' '));
            tape.attributes.push_back(std::string(columns, attribute));
        }
        for (size_t i = 0, cell = row * columns + column; i < line.size(); ++i, ++cell) {
            tape.characters[cell / columns][cell % columns] = line[i];
            tape.attributes[cell / columns][cell % columns] = attribute;
        }
        row += taken;
        column = 0;
    }
    const size_t top = row >= rows ? row - (rows - 1) : 0;
    Screen after;
    after.characters.assign(tape.characters.begin() + top, tape.characters.begin() + top + rows);
    after.attributes.assign(tape.attributes.begin() + top, tape.attributes.begin() + top + rows);
    after.cursor_row = row - top;
    return after;
}

// A screen of `rows` rows in one attribute, with another under the cursor,
// on the bottom row: the first line scrolls the screen, and the lines must
// take the attribute that was under the cursor before it did.
inline Screen prepare_screen_with_the_cursor_at_the_bottom(sim::Machine& pc, int rows)
{
    constexpr uint8_t around = 0x17, under_the_cursor = 0x1E;
    pc.set_rows(rows);
    for (int cell = 0; cell < rows * 80; ++cell) pc.byte_at(bios::colour_segment, 2 * cell + 1) = around;
    pc.byte_at(bios::colour_segment, 2 * ((rows - 1) * 80 + 3) + 1) = under_the_cursor;
    pc.set_cursor(rows - 1, 3);
    return screen_of(pc, rows);
}

// Ctrl-Z ends the file wherever it stands, however far the send loop's
// look ahead got. The second of three lines holds it 0 to 7 bytes from its
// start, where the look ahead begins, so at each place of its 4-byte steps:
// after bytes just above the look ahead's floor (ESC, 1Bh), before one just
// below it (19h). The file's first read ends at each place from the byte
// after the Ctrl-Z to past the line end after it, where the look ahead
// stops short of the block's end.
struct CtrlZCase {
    std::string name;
    std::string bytes;
    uint16_t first_read;
    std::vector<std::string> lines;
};

inline std::vector<CtrlZCase> ctrl_z_cases()
{
    const std::string first = "FIRST\x19\x1B";  // text, both
    std::vector<CtrlZCase> cases;
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t after = 1; after <= 9; ++after) {
            const std::string before_mark(offset, '\x1B');
            const std::string bytes = first + "\r\n" + before_mark + "\x1A\x19\x1B\r\nLAST\r\n";
            const size_t mark = first.size() + 2 + offset;
            std::vector<std::string> lines = {first};
            if (offset > 0) lines.push_back(before_mark);
            cases.push_back({"Ctrl-Z " + std::to_string(offset) + " bytes into the line, the block ending " +
                                 std::to_string(after) + " bytes after it",
                             bytes, static_cast<uint16_t>(mark + after), lines});
        }
    return cases;
}

// Lines each of one character of its own, which tells the line that a cell
// or a write to standard output shows: of the given lengths, then of 300
// until one has crossed the end of the file's first 8 KB block, then one more.
inline LinesFile lines_of_one_character(const std::vector<size_t>& lengths)
{
    static const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    LinesFile file;
    const auto add = [&file](size_t length) {
        file.lines.push_back(std::string(length, characters.at(file.lines.size())));
        file.bytes += file.lines.back() + "\r\n";
    };
    for (size_t length : lengths) add(length);
    while (file.bytes.size() <= 8192) add(300);
    add(4);
    return file;
}

// A line whose CR LF end `past_the_block` bytes after the end of the
// file's first 8 KB block (before it, when negative), where its cells may
// still wait to be written when the next block comes in over it: rows of 78
// characters and CR LF before it, one line after it. The file ends in a
// Ctrl-Z and a block's worth after it, so that the next read fills the
// whole block.
inline LinesFile line_ending_by_the_block_end(int past_the_block)
{
    LinesFile file;
    for (int n = 0; n < 102; ++n) file.lines.push_back(std::string(78, static_cast<char>('0' + n % 64)));
    file.lines.push_back(std::string(8192 + past_the_block - 102 * 80 - 2, 'E'));
    file.lines.push_back("NEXT");
    file.bytes = with_crlf(file.lines) + "\x1A" + std::string(8192, 'z');
    return file;
}

// A line is shown only once it has gone to the UART whole: at each byte the
// program writes into video memory and each write to standard output,
// every line of which it shows a character has been written to the
// transmit holding register already, its CR LF too.
class SentBeforeShown {
public:
    SentBeforeShown(sim::Machine& pc, int port, const LinesFile& file) : pc_(pc), base_(pc.com(port).base())
    {
        for (size_t n = 0; n < file.lines.size(); ++n)
            if (!file.lines[n].empty()) line_of_[file.lines[n][0]] = n;
        pc.on_video_write = [this](size_t address, uint8_t byte) {
            if (address % 2 == 0) shown(static_cast<char>(byte), "on the screen");  // a cell's character
        };
        pc.on_stdout = [this](const std::string& text) {
            for (char c : text) shown(c, "to standard output");
        };
    }
    SentBeforeShown(const SentBeforeShown&) = delete;
    ~SentBeforeShown()
    {
        pc_.on_video_write = nullptr;
        pc_.on_stdout = nullptr;
    }
    const std::string& first_fault() const { return first_fault_; }
    size_t shown_characters() const { return shown_; }

private:
    void shown(char c, const char* where)
    {
        const auto line = line_of_.find(c);
        if (line == line_of_.end()) return;
        ++shown_;
        if (line->second < lines_sent() || !first_fault_.empty()) return;
        first_fault_ = "line " + std::to_string(line->second) + " shown " + where + " with " +
                       std::to_string(lines_sent()) + " lines sent";
    }
    // Lines whole in the holding register: the line feeds written, less the line break's.
    size_t lines_sent()
    {
        for (; scanned_ < pc_.accesses.size(); ++scanned_) {
            const sim::Access& a = pc_.accesses[scanned_];
            if (a.kind == sim::Access::out && a.port == base_ && a.value == '\n') ++line_feeds_;
        }
        return line_feeds_ > 0 ? line_feeds_ - 1 : 0;
    }

    sim::Machine& pc_;
    uint16_t base_;
    std::map<char, size_t> line_of_;
    size_t scanned_ = 0, line_feeds_ = 0, shown_ = 0;
    std::string first_fault_;
};

// A file of one shape relayed at one transmitter speed (line status reads a
// character, as sim::Uart::transmit_takes), to the screen or redirected.
struct PipelineCase {
    std::string name;
    LinesFile file;
    unsigned transmit_reads;
    bool redirected;
    bool lines_tell_apart;  // each line of one character of its own, for SentBeforeShown
};

// Each shape at speeds from a UART always ready to one that gives the side
// work dozens of steps a character: the varied lines; lines of one
// character each, one of them longer than the gathering of redirected
// output holds, one across the first 8 KB block; three blocks of lines; a
// line ending at each byte around the first block's end.
inline std::vector<PipelineCase> pipeline_cases()
{
    struct Shape {
        std::string name;
        LinesFile file;
        std::vector<unsigned> speeds;
        bool lines_tell_apart;
    };
    const std::vector<unsigned> every_speed = {0, 1, 2, 3, 5, 8, 13, 40};
    std::vector<Shape> shapes = {
        {"varied lines", varied_lines(2000, 1), every_speed, false},
        {"lines of one character", lines_of_one_character({3, 0, 300, 81, 1, 2100, 5, 79, 0, 257}), every_speed, true},
        {"three blocks", varied_lines(3 * 8192, 2), {0, 2, 9}, false},
    };
    for (int past = -4; past <= 4; ++past) {
        const int distance = past < 0 ? -past : past;
        const std::string bytes = std::to_string(distance) + (distance == 1 ? " byte " : " bytes ");
        shapes.push_back({"CR LF ending " + (past == 0 ? "at" : bytes + (past < 0 ? "before" : "after")) +
                              " the block's end",
                          line_ending_by_the_block_end(past), {0, 3, 40}, false});
    }
    std::vector<PipelineCase> cases;
    for (const Shape& shape : shapes)
        for (unsigned speed : shape.speeds)
            for (bool redirected : {false, true})
                cases.push_back({shape.name + ", " + std::to_string(speed) + " reads a character" +
                                     (redirected ? ", redirected" : ", on the screen"),
                                 shape.file, speed, redirected, shape.lines_tell_apart});
    return cases;
}

inline void expect_screen(const Screen& seen, const Screen& expected)
{
    ASSERT_EQ(seen.characters.size(), expected.characters.size());
    for (size_t row = 0; row < seen.characters.size(); ++row) {
        EXPECT_EQ(seen.characters[row], expected.characters[row]) << "row " << row;
        EXPECT_EQ(seen.attributes[row], expected.attributes[row]) << "attributes of row " << row;
        if (testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(seen.cursor_row, expected.cursor_row);
    EXPECT_EQ(seen.cursor_column, expected.cursor_column);
}

// After the run of a case on COM2 from `before`: the caller got the line
// break and each line with its CR LF, and the console showed each line.
inline void expect_relayed(sim::Machine& pc, const PipelineCase& c, const Screen& before)
{
    // The last byte is still on its way: line status reads let it finish.
    for (unsigned i = 0; i < c.transmit_reads; ++i) pc.com(2).read(uart::line_status);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + with_crlf(c.file.lines));
    EXPECT_EQ(pc.com(2).lost_bytes(), 0u);
    EXPECT_EQ(pc.stdout_text, c.redirected ? with_crlf(c.file.lines) : "");
    expect_screen(screen_of(pc, before.characters.size()), c.redirected ? before : after_lines(before, c.file.lines));
}

}  // namespace relay_test
