#pragma once
// SENDARO's lines on a screen of 40 columns with the cursor near the
// bottom: a line of exactly a row, one that wraps twice, an empty one and
// one a character longer than a row, so that the screen scrolls three times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/sim/machine.h"
#include "tests/screen_pages.h"

namespace relay_test {

constexpr int narrow_columns = 40;

inline const std::string narrow_file = std::string(40, 'A') + "\r\n" + std::string(95, 'B') + "\r\n\r\n" +
                                       std::string(41, 'C') + "\r\n";

// A mark on row 3 that the three scrolls take to the top row, and the
// cursor on row 20. Gives what lies outside the page, to stay as it is.
inline std::string prepare_narrow_screen(sim::Machine& pc)
{
    pc.set_columns(narrow_columns);
    pc.byte_at(bios::colour_segment, 2 * 3 * narrow_columns) = 'T';
    pc.set_cursor(20, 0);
    screen_pages::mark_outside_active_page(pc);
    return screen_pages::outside_active_page(pc);
}

inline void expect_narrow_screen(sim::Machine& pc, const std::string& outside)
{
    const auto row_of = [](const std::string& text) {
        return text + std::string(narrow_columns - text.size(), ' ');
    };
    std::vector<std::string> rows(25, row_of(""));
    rows[0] = row_of("T");
    rows[17] = std::string(40, 'A');
    rows[18] = rows[19] = std::string(40, 'B');
    rows[20] = row_of(std::string(15, 'B'));
    rows[22] = std::string(40, 'C');
    rows[23] = row_of("C");
    for (int row = 0; row < 25; ++row) EXPECT_EQ(pc.screen_row(row), rows[row]) << "row " << row;
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 0);
    EXPECT_TRUE(screen_pages::outside_active_page(pc) == outside) << "nothing written past the page";
}

}  // namespace relay_test
