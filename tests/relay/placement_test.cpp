// Where SENDARO's lines land on the screen, on both tiers: lines that end at
// a row's end or just either side of it, lines taller than the screen (one
// of more than 256 rows among them), long lines read the slow way, a cursor
// that another program left off the screen, and runs of short lines at the
// bottom; on screens of 80 and 40 columns, of 25, 43 and 50 rows, one of 100
// columns that the relay writes straight, on display pages other than 0 and
// on the monochrome adapter. The final screen, every cell and the cursor,
// must be the model's, and nothing outside the page may change.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/fresh_pc.h"
#include "tests/relay/line_pipeline.h"
#include "tests/screen_pages.h"

using namespace relay_test;

namespace {

// A text screen as the video BIOS set it up.
struct Layout {
    std::string name;
    int columns, rows, page;
    bool monochrome;
};

const Layout layouts[] = {
    {"80x25", 80, 25, 0, false},        {"80x25 on page 2", 80, 25, 2, false}, {"40x25 on page 3", 40, 25, 3, false},
    {"80x43 on page 2", 80, 43, 2, false}, {"80x50 on page 1", 80, 50, 1, false}, {"monochrome", 80, 25, 0, true},
    // More cells than the relay keeps a copy of: written straight.
    {"100x43", 100, 43, 0, false},
};

// Text in which each character tells its place in the line from the places
// a row or a screen away: the pattern repeats every 89 characters, which no
// row's width divides. `line` starts each line at a place of its own.
std::string text_of(size_t length, int line)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('!' + (line * 31 + i) % 89);
    return text;
}

// The ways a line stands in the file. Only a line that stands whole in the
// file's block, CR LF after it, is taken in place; the rest go the slow way,
// through the line storage: one that holds a zero byte (not part of the
// line), one that ends in a CR alone, and one that crosses the block's end.
void add_line(LinesFile& file, const std::string& line)
{
    file.lines.push_back(line);
    file.bytes += line + "\r\n";
}
void add_line_with_zero_byte(LinesFile& file, const std::string& line)
{
    file.lines.push_back(line);
    file.bytes += line.substr(0, line.size() / 2) + '\0' + line.substr(line.size() / 2) + "\r\n";
}
void add_line_ending_in_cr(LinesFile& file, const std::string& line)
{
    file.lines.push_back(line);
    file.bytes += line + "\r";
}

LinesFile in_place(const std::vector<std::string>& lines)
{
    LinesFile file;
    for (const std::string& line : lines) add_line(file, line);
    return file;
}

// Lines of a row's width times 1, 2 and 3, and a character either side,
// then short lines that follow one another at the bottom row. The first
// starts 7 columns into the bottom row and ends at the end of its second.
LinesFile around_whole_rows(size_t columns)
{
    std::vector<std::string> lines = {text_of(2 * columns - 7, 0)};
    for (size_t rows = 1; rows <= 3; ++rows)
        for (size_t length : {rows * columns - 1, rows * columns, rows * columns + 1})
            lines.push_back(text_of(length, static_cast<int>(lines.size())));
    for (const char* line : {"ONE", "TWO", "", "THREE"}) lines.push_back(line);
    return in_place(lines);
}

// Lines of a screen's cells, and one either side, each followed by a short one.
LinesFile taller_than_the_screen(size_t columns, size_t rows)
{
    std::vector<std::string> lines;
    for (size_t length : {rows * columns - 1, rows * columns, rows * columns + 1}) {
        lines.push_back(text_of(length, static_cast<int>(lines.size())));
        lines.push_back("AFTER");
    }
    return in_place(lines);
}

// From the bottom row, 257 rows, which a scroll count of one byte takes for
// one row: the screen's last row but one must not keep what was on the last.
LinesFile over_256_rows(size_t columns)
{
    return in_place({text_of(256 * columns + columns / 2, 0), "AFTER", "END"});
}

// A line of more cells than a screen of 80x25 holds, the slow way, then a
// short line that the slow way reads into the same storage: the long line's
// first cells must still show its own characters.
enum class SlowWay { zero_byte, line_feed, cr_alone, across_the_block };

LinesFile long_line_the_slow_way(SlowWay way)
{
    const std::string line = text_of(2500, 0);
    LinesFile file;
    switch (way) {
    case SlowWay::zero_byte:
        add_line_with_zero_byte(file, line);
        break;
    case SlowWay::line_feed:
        add_line(file, line.substr(0, 1200) + '\n' + line.substr(1200));  // a line feed alone is text
        break;
    case SlowWay::cr_alone:
        add_line_ending_in_cr(file, line);
        break;
    case SlowWay::across_the_block:
        add_line(file, text_of(7000, 1));
        add_line(file, line);  // from byte 7002 to 9504
        break;
    }
    add_line_with_zero_byte(file, "SHORT");
    return file;
}

// Short lines from the start of the bottom row, a screen of them and more:
// each row of text that scrolls off comes back blank at the bottom.
LinesFile screens_of_short_lines(size_t rows)
{
    std::vector<std::string> lines;
    for (size_t n = 0; n < rows + 5; ++n) lines.push_back(text_of(n % 4, static_cast<int>(n)));
    return in_place(lines);
}

// A run of lines that starts from a cursor off the screen.
LinesFile from_a_cursor_off_the_screen(size_t columns, const std::string& first)
{
    return in_place({first, "ONE", text_of(columns + 1, 1), "TWO"});
}

struct PlacementCase {
    std::string name;
    Layout layout;
    int row, column;  // the cursor as the program finds it
    LinesFile file;
};
void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

std::vector<PlacementCase> placement_cases()
{
    std::vector<PlacementCase> cases;
    for (const Layout& layout : layouts) {
        const size_t columns = layout.columns, rows = layout.rows;
        const int bottom = layout.rows - 1, below = layout.rows, right_edge = layout.columns;
        const auto add = [&](const std::string& shape, int row, int column, const LinesFile& file) {
            cases.push_back({layout.name + ", " + shape, layout, row, column, file});
        };
        add("lines around whole rows", bottom, 7, around_whole_rows(columns));
        add("lines taller than the screen", rows / 2, 5, taller_than_the_screen(columns, rows));
        add("a line of over 256 rows", bottom, 0, over_256_rows(columns));
        add("more than a screen of short lines", bottom, 0, screens_of_short_lines(rows));
        add("no line at all", 5, 7, in_place({}));
        add("a long line with a zero byte", bottom, 0, long_line_the_slow_way(SlowWay::zero_byte));
        add("a long line with a line feed", bottom, 0, long_line_the_slow_way(SlowWay::line_feed));
        add("a long line ending in a CR alone", bottom, 0, long_line_the_slow_way(SlowWay::cr_alone));
        add("a long line across the block's end", bottom, 0, long_line_the_slow_way(SlowWay::across_the_block));
        // From the top row no scroll splits the line's cells at the copy's end.
        add("a long line with a zero byte from the top row", 0, 0, long_line_the_slow_way(SlowWay::zero_byte));
        add("an empty line from past the right edge", 3, right_edge, from_a_cursor_off_the_screen(columns, ""));
        add("two rows from far past the right edge", 5, 255,
            from_a_cursor_off_the_screen(columns, text_of(2 * columns, 0)));
        add("a line from past the bottom row's right edge", bottom, right_edge,
            from_a_cursor_off_the_screen(columns, "X"));
        add("lines from below the screen", below, 3, from_a_cursor_off_the_screen(columns, "X"));
        add("lines from far below the screen", 200, 3, from_a_cursor_off_the_screen(columns, ""));
        add("lines from below the screen and past its edge", below + 5, right_edge,
            from_a_cursor_off_the_screen(columns, text_of(columns, 0)));
    }
    return cases;
}

// The layout's screen with the active page full of text that tells its rows
// apart, in one attribute and another under the cursor, or under the cell
// that a cursor off the screen counts as at. The whole of the page's share
// of video memory takes the first, so that a cell read off the page would
// show. Gives what lies outside the page, to stay as it is.
std::string prepare_screen(sim::Machine& pc, const PlacementCase& c)
{
    constexpr uint8_t around = 0x17, under_the_cursor = 0x1E;
    pc.set_monochrome(c.layout.monochrome);
    pc.set_rows(c.layout.rows);
    pc.set_columns(c.layout.columns);
    screen_pages::show_page(pc, c.layout.page);
    const uint16_t segment = c.layout.monochrome ? bios::monochrome_segment : bios::colour_segment;
    const uint16_t start = screen_pages::bios_word(pc, bios::data::page_offset);
    for (uint16_t cell = 0; cell < screen_pages::bios_word(pc, bios::data::page_size) / 2; ++cell) {
        const int row = cell / c.layout.columns;
        pc.byte_at(segment, start + 2 * cell) = static_cast<uint8_t>('a' + (3 * row + cell) % 26);
        pc.byte_at(segment, start + 2 * cell + 1) = around;
    }
    // Off the screen, the cursor stands on the cell it counts as at.
    const int row = std::min(c.row, c.layout.rows - 1), column = std::min(c.column, c.layout.columns - 1);
    pc.byte_at(segment, start + 2 * (row * c.layout.columns + column) + 1) = under_the_cursor;
    pc.set_cursor(c.row, c.column);
    return screen_pages::outside_active_page(pc);
}

class Placement : public FreshPc, public testing::WithParamInterface<PlacementCase> {};

TEST_P(Placement, LeavesTheScreenAsTheModelDoes)
{
    const PlacementCase& c = GetParam();
    const std::string outside = prepare_screen(pc, c);
    const Screen before = screen_of(pc, c.layout.rows);
    pc.com(2).transmit_takes(3);  // the send loop gets some of the cells to write
    pc.files["NEWS.TXT"].bytes = c.file.bytes;
    EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
    expect_screen(screen_of(pc, c.layout.rows), after_lines(before, c.file.lines));
    EXPECT_TRUE(screen_pages::outside_active_page(pc) == outside) << "nothing written outside the page";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Placement, testing::ValuesIn(placement_cases()), NamedAfterCase());

}  // namespace
