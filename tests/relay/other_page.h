#pragma once
// SENDARO's lines on display page 1, whose cursor starts on row 10, while
// page 0's cursor stands at the start of its bottom row: where the relay's
// quick placement of a line after a line looks for the cursor it left.
#include <gtest/gtest.h>

#include <string>

#include "pc/sim/machine.h"
#include "tests/screen_pages.h"

namespace relay_test {

inline const std::string other_page_file = "ONE\r\nTWO\r\nTHREE\r\n";

// Gives what lies outside page 1, to stay as it is.
inline std::string prepare_other_page(sim::Machine& pc)
{
    screen_pages::show_page(pc, 1);
    pc.set_page_cursor(0, 24, 0);
    pc.set_cursor(10, 0);
    return screen_pages::outside_active_page(pc);
}

inline void expect_other_page(sim::Machine& pc, const std::string& outside)
{
    EXPECT_EQ(pc.screen_row(10).substr(0, 4), "ONE ");
    EXPECT_EQ(pc.screen_row(11).substr(0, 4), "TWO ");
    EXPECT_EQ(pc.screen_row(12).substr(0, 6), "THREE ");
    EXPECT_EQ(pc.cursor_row(), 13);
    EXPECT_EQ(pc.cursor_column(), 0);
    EXPECT_TRUE(screen_pages::outside_active_page(pc) == outside) << "nothing written outside page 1";
}

}  // namespace relay_test
