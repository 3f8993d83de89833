// Console lines: on the screen when standard output is the console, else on
// standard output with CR LF.
#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "tests/sim/fresh_pc.h"

namespace {

void show(const std::string& text) { show_line(text.data(), static_cast<uint16_t>(text.size())); }

using ConsoleTest = FreshPc;

TEST_F(ConsoleTest, ConsoleOutputGoesStraightToTheScreen)
{
    show("one");
    show("");
    show("three");
    EXPECT_EQ(machine.screen_row(0).substr(0, 3), "one");
    EXPECT_EQ(machine.screen_row(2).substr(0, 5), "three");
    EXPECT_EQ(machine.cursor_row(), 3);
    EXPECT_EQ(machine.stdout_text, "");
}

TEST_F(ConsoleTest, RedirectedOutputGetsTheLinesWithCrLfAndTheScreenNothing)
{
    machine.stdout_redirected = true;
    show("one");
    show("");
    show("three");
    EXPECT_EQ(machine.stdout_text, "one\r\n\r\nthree\r\n");
    EXPECT_EQ(machine.screen_row(0), std::string(80, ' '));
    EXPECT_EQ(machine.cursor_row(), 0);
}

TEST_F(ConsoleTest, BytesOfAnyValueReachStandardOutputUnchanged)
{
    machine.stdout_redirected = true;
    const std::string text("a\0\x1A\r\xFF", 5);
    show(text);
    EXPECT_EQ(machine.stdout_text, text + "\r\n");
}

TEST_F(ConsoleTest, WhereLinesGoIsDecidedAtTheFirstLine)
{
    show("screen");
    machine.stdout_redirected = true;
    show("still the screen");
    EXPECT_EQ(machine.stdout_text, "");

    machine.reset();  // a new run asks again
    machine.stdout_redirected = true;
    show("file");
    EXPECT_EQ(machine.stdout_text, "file\r\n");
}

}  // namespace
