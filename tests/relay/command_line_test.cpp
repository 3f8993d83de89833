// How the command line decides between the usage display and a relay, and
// which port and file name a relay gets.
#include <gtest/gtest.h>

#include "relay_run.h"

using namespace relay_test;

namespace {

// Runs the program with chosen command tails and judges it from outside: its standard output, the
// names it asked DOS to open, its port accesses and the bytes on each COM line. The table covers
// the three ways a tail can go: the usage display, a name refused before the open, and a relay.
// The later tests take the usage text, mismatched fields, the ends of the tail and the DOS
// version; those that loop reset the PC before each run and arrange it afresh.
constexpr const char* usage_line = "Syntax error. Usage: SENDARO port,irq,filename";

struct Case {
    const char* tail;
    bool usage;
    int port;              // the port that carries the relay, 0 for none
    const char* file_name; // as passed to the open
    const char* refused = nullptr;  // the name never reaches DOS: the report's message
};

// In these rows a relay needs its first comma at position 2 and the next at 4, counted after
// leading spaces: 10,4,X has them at 3 and 5 and gets the usage display. The fields may still be
// useless: A,4,X opens its file but sends on no port.
const Case cases[] = {
    {"", true, 0, ""},
    {"     ", true, 0, ""},
    {"   1,4,NEWS.TXT", false, 1, "NEWS.TXT"},
    {"\t1,4,NEWS.TXT", true, 0, ""},
    {"1,4,news.txt", false, 1, "NEWS.TXT"},
    {"1,4,a-z.txt", false, 1, "A-Z.TXT"},  // both ends of the lower-case letters
    {"1,4,", false, 1, "", "Bad file name or number"},
    {"1,4", true, 0, ""},
    {"1,,X", true, 0, ""},
    {"1,,,X", true, 0, ""},  // a comma at 4 after one at 3
    {"123,X", true, 0, ""},  // the first comma at 4
    {"10,4,X", true, 0, ""},
    {"1 ,4,X", true, 0, ""},
    {"1, 4,X", true, 0, ""},
    {"A,4,X", false, 0, "X"},
    {"1,Z,X", false, 1, "X"},
    {"2,3,MY FILE.TXT", false, 2, "MY FILE.TXT"},
    {"3,4, X ", false, 3, " X "},
    {"4,3,A,B", false, 4, "A,B", "Bad file name"},
    {"7,4,X", false, 0, "X"},
    {"2,3,\xE9t\xE9.txt", false, 2, "\xE9T\xE9.TXT"},
};

class CommandLine : public FreshPc, public testing::WithParamInterface<Case> {};

TEST_P(CommandLine, DecidesBetweenUsageAndRelay)
{
    const Case& c = GetParam();
    pc.files[c.file_name].bytes = "HELLO\r\n";
    EXPECT_EQ(run_program(c.tail, StandardOutput::redirected), exited(0));

    if (c.usage) {
        EXPECT_NE(pc.stdout_text.find(usage_line), std::string::npos) << pc.stdout_text;
        EXPECT_TRUE(pc.opened_names.empty());
        EXPECT_TRUE(pc.accesses.empty());
        return;
    }
    if (c.refused) {
        EXPECT_EQ(pc.stdout_text.rfind(std::string("\r\n") + c.refused + " in line 5 ", 0), 0u) << pc.stdout_text;
        EXPECT_TRUE(pc.opened_names.empty());
        EXPECT_EQ(line_of(c.port), "");
        return;
    }
    ASSERT_EQ(pc.opened_names.size(), 1u);
    EXPECT_EQ(pc.opened_names[0], c.file_name);
    // Looks at all four ports, so that text on a wrong one is caught; for port 0 every line must
    // stay empty.
    for (int port = 1; port <= 4; ++port)
        EXPECT_EQ(line_of(port), port == c.port ? "\r\nHELLO\r\n" : "") << "COM" << port;
}

// The rows have no names, so gtest numbers the tests from 0, and a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Tails, CommandLine, testing::ValuesIn(cases));

using UsageDisplay = FreshPc;

TEST_F(UsageDisplay, IsFourLinesWithCreditsFirst)
{
    run_program("NEWS.TXT", StandardOutput::redirected);
    const std::string& out = pc.stdout_text;
    ASSERT_EQ(out.rfind("Sendaro v3.00 ", 0), 0u) << out;
    // credit, credit, empty line, syntax line: each ends in CR LF
    size_t first = out.find("\r\n");
    size_t second = out.find("\r\n", first + 2);
    // Compares all that follows the second credit, so text added after the syntax line fails too.
    EXPECT_EQ(out.substr(second + 2), std::string("\r\n") + usage_line + "\r\n");
}

using TypeMismatch = FreshPc;

TEST_F(TypeMismatch, PercentInPortOrIrqFieldEndsBeforeAnythingIsOpened)
{
    for (const char* tail : {"%,4,NEWS.TXT", "1,%,NEWS.TXT"}) {
        SCOPED_TRACE(tail);
        pc.reset();
        pc.files["NEWS.TXT"].bytes = "X\r\n";
        EXPECT_EQ(run_program(tail, StandardOutput::redirected), exited(0));
        EXPECT_EQ(pc.stdout_text.find("\r\nType mismatch in line 4 of module SENDAR3A at address "), 0u)
            << pc.stdout_text;
        EXPECT_TRUE(pc.opened_names.empty());
        EXPECT_TRUE(pc.accesses.empty());
    }
}

using CommandTail = FreshPc;

TEST_F(CommandTail, EndsAtZeroByteAndIgnoresTheLengthByte)
{
    pc.files["AB"].bytes = "";
    // The length 9 is needed: made from the literal alone, the string would stop at the zero byte
    // and CD would never be in the tail.
    run_program(std::string("1,4,AB\0CD", 9), StandardOutput::redirected);
    ASSERT_EQ(pc.opened_names.size(), 1u);
    EXPECT_EQ(pc.opened_names[0], "AB");
}

TEST_F(CommandTail, KeepsAllOfAFullTail)
{
    // With the four characters before it the name makes 126, the most that fit in the PSP's 128
    // bytes beside the length byte and the closing CR.
    const std::string name(122, 'N');
    run_program("1,4," + name, StandardOutput::redirected);
    ASSERT_EQ(pc.opened_names.size(), 2u);  // first open and the recovery's
    EXPECT_EQ(pc.opened_names[0], name);
}

using StartUp = FreshPc;

// 3.00 runs though its minor number is below 10: the major number decides first.
TEST_F(StartUp, RunsOnDos2_10AndLaterOnly)
{
    const struct {
        dos::Version dos;
        bool runs;
    } cases[] = {{{2, 0}, false}, {{2, 10}, true}, {{3, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DOS " << int(c.dos.major) << "." << int(c.dos.minor));
        pc.reset();
        pc.dos_version = c.dos;
        pc.files["X"].bytes = "A\r\n";
        run_program("1,4,X", StandardOutput::redirected);
        if (c.runs) {
            // The echo lacks the line break that the relay sends first on the line.
            EXPECT_EQ(pc.stdout_text, "A\r\n");
            EXPECT_EQ(line_of(1), "\r\nA\r\n");
        } else {
            EXPECT_EQ(pc.stdout_text, "Requires DOS 2.10 or later\r\n");
            EXPECT_TRUE(pc.accesses.empty());
            EXPECT_FALSE(pc.program_handlers_installed);
        }
    }
}

}  // namespace
