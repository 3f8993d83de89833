// Console lines: on the screen when standard output is the console, else on
// standard output with CR LF.
#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "tests/fresh_pc.h"

namespace {

// Sends lines through show_line and checks where they land: in screen rows, or in stdout_text with
// CR LF after each. The choice is made at the first line and holds until pc.reset(), so a test
// sets stdout_redirected before its first show().
void show(const std::string& text) { show_line(text.data(), static_cast<uint16_t>(text.size())); }

using ConsoleTest = FreshPc;

TEST_F(ConsoleTest, ConsoleOutputGoesStraightToTheScreen)
{
    show("one");
    show("");
    show("three");
    EXPECT_EQ(pc.screen_row(0).substr(0, 3), "one");
    EXPECT_EQ(pc.screen_row(2).substr(0, 5), "three");
    EXPECT_EQ(pc.cursor_row(), 3);
    // DOS writes to the console are recorded in stdout_text too, so an empty record shows that the
    // lines bypassed DOS.
    EXPECT_EQ(pc.stdout_text, "");
}

TEST_F(ConsoleTest, RedirectedOutputGetsTheLinesWithCrLfAndTheScreenNothing)
{
    pc.stdout_redirected = true;
    show("one");
    show("");
    show("three");
    EXPECT_EQ(pc.stdout_text, "one\r\n\r\nthree\r\n");
    EXPECT_EQ(pc.screen_row(0), std::string(80, ' '));
    EXPECT_EQ(pc.cursor_row(), 0);
}

TEST_F(ConsoleTest, BytesOfAnyValueReachStandardOutputUnchanged)
{
    pc.stdout_redirected = true;
    // The explicit length keeps the embedded zero; without it the string would end after "a".
    const std::string text("a\0\x1A\r\xFF", 5);
    show(text);
    EXPECT_EQ(pc.stdout_text, text + "\r\n");
}

TEST_F(ConsoleTest, WhereLinesGoIsDecidedAtTheFirstLine)
{
    show("screen");
    pc.stdout_redirected = true;
    show("still the screen");
    EXPECT_EQ(pc.stdout_text, "");

    pc.reset();  // a new run asks again
    pc.stdout_redirected = true;
    show("file");
    EXPECT_EQ(pc.stdout_text, "file\r\n");
}

}  // namespace
