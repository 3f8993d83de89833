#pragma once
// KALVOREN's runs: the log it reads, and what a test checks of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/fresh_pc.h"

namespace clock_test {

constexpr uint8_t blue_on_black = 0x01;
constexpr uint8_t bright_white_on_black = 0x0F;

inline std::string time_text(dos::Time t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return text;
}

class ClockRun : public FreshPc {
protected:
    void log(const std::string& bytes) { pc.files["CALLER.LOG"].bytes = bytes; }

    std::vector<std::string> times_set() const
    {
        std::vector<std::string> texts;
        for (dos::Time t : pc.times_set) texts.push_back(time_text(t));
        return texts;
    }

    // The whole screen: these lines from the top left, blanks below them,
    // every cell in the one attribute.
    void expect_screen(const std::vector<std::string>& lines, uint8_t attribute) const
    {
        for (int row = 0; row < 25; ++row) {
            std::string expected = row < static_cast<int>(lines.size()) ? lines[row] : "";
            expected.resize(80, ' ');
            EXPECT_EQ(pc.screen_row(row), expected) << "row " << row;
            EXPECT_EQ(pc.screen_attributes(row), std::string(80, static_cast<char>(attribute))) << "row " << row;
        }
    }
};

}  // namespace clock_test
