// The text screen written straight into video memory, on the adapters and
// layouts the video BIOS describes.
#include <gtest/gtest.h>

#include <string>

#include "pc/screen.h"
#include "tests/case_name.h"
#include "tests/fresh_pc.h"

namespace {

// Writes lines through screen::write_line and reads the result back from the simulated machine as
// characters, attributes and cursor position. Each line starts at the cursor, wraps at the right
// edge, scrolls when it passes the last row and leaves the cursor at the start of the next row.
// Colours outlast a line: those given to set_colours apply to later lines and to clear(), and
// without them the attribute found at the first line is kept. Tests therefore prepare layout,
// cursor and attributes before the first write.
void write(const std::string& text) { screen::write_line(text.data(), static_cast<uint16_t>(text.size())); }

std::string blanks(size_t count) { return std::string(count, ' '); }

using ScreenTest = FreshPc;

struct Layout {
    const char* name;
    bool monochrome;
    int columns;
    int rows;  // 0: the BIOS leaves the row count at zero
    int page;
    uint16_t segment;
    // The height the screen code must work with: equal to rows, except that a row count of zero
    // counts as 25.
    int rows_seen;
};

class ScreenLayoutTest : public FreshPc, public ::testing::WithParamInterface<Layout> {};

TEST_P(ScreenLayoutTest, LineGoesToTheActivePageAtTheCursor)
{
    const Layout layout = GetParam();
    pc.set_monochrome(layout.monochrome);
    pc.set_rows(layout.rows);
    pc.set_columns(layout.columns);
    pc.set_active_page(layout.page);
    pc.set_cursor(2, 5);

    write("Hello");

    EXPECT_EQ(pc.screen_row(2), blanks(5) + "Hello" + blanks(layout.columns - 10));
    const uint16_t page_offset = bios::data::page_offset;
    // The BIOS data area holds the page's start as a word, low byte first.
    const unsigned page_start = pc.bios_data(page_offset) | pc.bios_data(page_offset + 1) << 8;
    // A page takes its cells' bytes rounded up to a multiple of 1024. For 80 by 25 that is 4000,
    // rounded to 4096, so page 1 starts at 4096 and page 0 at 0.
    EXPECT_EQ(page_start, layout.page * ((layout.columns * layout.rows_seen * 2 + 0x3FFu) & ~0x3FFu));
    // A cell is two bytes, the character before its attribute, so row 2, column 5 lies 2 * (2 *
    // columns + 5) bytes into the page.
    EXPECT_EQ(pc.memory[layout.segment * 16u + page_start + 2 * (2 * layout.columns + 5)], 'H');
    EXPECT_EQ(pc.cursor_row(), 3);
    EXPECT_EQ(pc.cursor_column(), 0);
    // Checked before the second line is written, which would raise the count.
    EXPECT_EQ(pc.cursor_updates, 1);

    // The last row scrolls: the screen is as many rows high as the BIOS says.
    pc.set_cursor(layout.rows_seen - 1, 0);
    write("bottom");
    EXPECT_EQ(pc.screen_row(1), blanks(5) + "Hello" + blanks(layout.columns - 10));
    EXPECT_EQ(pc.screen_row(layout.rows_seen - 2), "bottom" + blanks(layout.columns - 6));
    EXPECT_EQ(pc.cursor_row(), layout.rows_seen - 1);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ScreenLayoutTest,
                         ::testing::Values(Layout{"colour", false, 80, 25, 0, 0xB800, 25},
                                           Layout{"monochrome", true, 80, 25, 0, 0xB000, 25},
                                           Layout{"forty_columns", false, 40, 25, 0, 0xB800, 25},
                                           Layout{"ega_43_rows", false, 80, 43, 0, 0xB800, 43},
                                           Layout{"rows_unknown", false, 80, 0, 0, 0xB800, 25},
                                           Layout{"second_page", false, 80, 25, 1, 0xB800, 25}),
                         NamedAfterCase());

TEST_F(ScreenTest, LongLineWrapsAtTheRightEdge)
{
    pc.set_cursor(4, 70);
    // Ten cells are left on row 4 and the a's fill them. Of the 85 b's, 80 fill row 5 and five go
    // to row 6, so the cursor ends on row 7.
    write(std::string(10, 'a') + std::string(85, 'b'));
    EXPECT_EQ(pc.screen_row(4), blanks(70) + std::string(10, 'a'));
    EXPECT_EQ(pc.screen_row(5), std::string(80, 'b'));
    EXPECT_EQ(pc.screen_row(6), std::string(5, 'b') + blanks(75));
    EXPECT_EQ(pc.cursor_row(), 7);
}

TEST_F(ScreenTest, LineThatFillsTheRowLeavesNoEmptyRowAfterIt)
{
    // Exactly one row: the wrap at the edge and the end of the line together move the cursor down
    // once, not twice.
    write(std::string(80, 'x'));
    write("next");
    EXPECT_EQ(pc.screen_row(1), "next" + blanks(76));
    EXPECT_EQ(pc.cursor_row(), 2);
}

TEST_F(ScreenTest, EmptyLineMovesTheCursorDown)
{
    pc.set_cursor(3, 7);
    write("");
    EXPECT_EQ(pc.cursor_row(), 4);
    EXPECT_EQ(pc.cursor_column(), 0);
    EXPECT_EQ(pc.screen_row(3), blanks(80));
}

TEST_F(ScreenTest, WrapOnTheLastRowScrollsBeforeGoingOn)
{
    write("top");
    pc.set_cursor(24, 0);
    // The screen scrolls twice: once when the a's have filled row 24 and "b" needs a row, and once
    // at the end of the line. The a's end on row 22 and "b" on row 23.
    write(std::string(80, 'a') + "b");
    EXPECT_EQ(pc.screen_row(0), blanks(80));  // "top" scrolled away
    EXPECT_EQ(pc.screen_row(22), std::string(80, 'a'));
    EXPECT_EQ(pc.screen_row(23), "b" + blanks(79));
    EXPECT_EQ(pc.screen_row(24), blanks(80));
    EXPECT_EQ(pc.cursor_row(), 24);
}

TEST_F(ScreenTest, ScrolledInRowIsBlankInTheCurrentColours)
{
    screen::set_colours(screen::colour::bright_white, screen::colour::blue);
    pc.set_cursor(24, 0);
    write("last");
    // Blue (1) in the high nibble and bright white (15) in the low one give 0x1F. Only the four
    // cells written take it; the rest of the row keeps the 0x07 it had.
    EXPECT_EQ(pc.screen_attributes(23), std::string(4, '\x1F') + std::string(76, '\x07'));
    EXPECT_EQ(pc.screen_attributes(24), std::string(80, '\x1F'));
    EXPECT_EQ(pc.screen_row(24), blanks(80));
}

TEST_F(ScreenTest, WithoutColoursTheLineTakesTheAttributeUnderTheCursor)
{
    pc.set_cursor(1, 0);
    // The attribute byte of row 1, column 0: a row is 160 bytes and the attribute is the odd byte
    // of its cell.
    pc.memory[0xB8000 + 2 * 80 + 1] = 0x4E;
    write("first");
    // Row 2, column 0, where the second line starts. A fresh look at the cell under the cursor
    // would give 0x07 there instead of 0x4E.
    pc.memory[0xB8000 + 4 * 80 + 1] = 0x07;
    write("second");  // the attribute was taken once, with the first line
    EXPECT_EQ(pc.screen_attributes(1).substr(0, 5), std::string(5, '\x4E'));
    EXPECT_EQ(pc.screen_attributes(2).substr(0, 6), std::string(6, '\x4E'));
}

TEST_F(ScreenTest, ClearBlanksEveryCellInTheColoursSet)
{
    write("text");
    screen::set_colours(screen::colour::blue, screen::colour::black);
    screen::clear();
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(pc.screen_row(row), blanks(80)) << row;
        EXPECT_EQ(pc.screen_attributes(row), std::string(80, '\x01')) << row;
    }
    EXPECT_EQ(pc.cursor_row(), 0);
    EXPECT_EQ(pc.cursor_column(), 0);
    // Clearing keeps the colours set, so the next line still gets 0x01, blue on black.
    write("Kalvoren v1.0");
    EXPECT_EQ(pc.screen_attributes(0).substr(0, 13), std::string(13, '\x01'));
}

TEST_F(ScreenTest, ClearWithoutColoursUsesLightGreyOnBlack)
{
    // An odd attribute in the top left cell, away from the cursor, which the clear must replace
    // too.
    pc.memory[0xB8001] = 0x4E;
    pc.set_cursor(10, 10);
    screen::clear();
    EXPECT_EQ(pc.screen_attributes(0), std::string(80, '\x07'));
    EXPECT_EQ(pc.cursor_row(), 0);
}

TEST_F(ScreenTest, BackgroundTakesTheHighNibble)
{
    screen::set_colours(screen::colour::bright_white, screen::colour::black);
    write("a");
    screen::set_colours(screen::colour::black, screen::colour::blue);
    write("b");
    EXPECT_EQ(pc.screen_attributes(0)[0], '\x0F');
    // Black on blue is 0x10. The new colours count from the next line on, and the row above keeps
    // its own.
    EXPECT_EQ(pc.screen_attributes(1)[0], '\x10');
}

// Speed on DOS: a line costs a few far calls for the whole line, never one per character.
TEST_F(ScreenTest, LongLineCostsAFewFarCalls)
{
    // Two full rows and 40 cells of a third, so the limits below hold across wraps: a call per
    // character would make at least 200, and the cursor is set once, at the end.
    write(std::string(200, 'z'));
    EXPECT_LT(pc.far_calls, 12u);
    EXPECT_EQ(pc.cursor_updates, 1);
}

}  // namespace
