// The one recovery, and the error report for each failure that outlives it,
// on both tiers.
#include <gtest/gtest.h>

#include "relay_run.h"
#include "tests/relay/fault_cases.h"
#include "tests/relay/report.h"

using namespace relay_test;

namespace {

struct NameCase {
    std::string tail_name;
    std::string message;
};

const NameCase name_cases[] = {
    {"", "Bad file name or number"},
    {"A+B.TXT", "Bad file name"},
    {"A\"B", "Bad file name"},
    {"NEWS.*", "Bad file name"},
    {"NE?S.TXT", "Bad file name"},
    {"A;B", "Bad file name"},
    {"A<B", "Bad file name"},
    {"A=B", "Bad file name"},
    {"A>B", "Bad file name"},
    {"A[1]", "Bad file name"},
    {"A|B", "Bad file name"},
    {"A:B:C", "Bad file name"},
    {"1:X", "Bad file name"},  // a colon only after a drive letter
    {"A\x01" "B", "Bad file name"},
    {"A\x1F" "B", "Bad file name"},  // the last code below the blank
    {"Q:NEWS.TXT", "Device unavailable"},
    {"Q:\\NEWS.TXT", "Path not found"},  // the open decides; this DOS says path not found
    {"Q:/NEWS.TXT", "Path not found"},   // a slash roots a path as a backslash does
    {"C:NEWS.TXT", "File not found"},
    {"NOSUCH.TXT", "File not found"},
};

class FileName : public FreshPc, public testing::WithParamInterface<NameCase> {};

TEST_P(FileName, FailsWithItsMessageInTheRecovery)
{
    pc.missing_drives = {'Q'};
    pc.files["Q:\\NEWS.TXT"].open_error = dos::error::path_not_found;
    EXPECT_EQ(run_program("2,3," + GetParam().tail_name, StandardOutput::redirected), exited(0));
    expect_report(pc.stdout_text, GetParam().message, 5);
    EXPECT_EQ(line_of(2), "");
}

INSTANTIATE_TEST_SUITE_P(Names, FileName, testing::ValuesIn(name_cases));

class OpenError : public FreshPc, public testing::WithParamInterface<CodeCase> {};

TEST_P(OpenError, IsReportedByCause)
{
    pc.files["NEWS.TXT"].open_error = GetParam().code;
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    expect_report(pc.stdout_text, GetParam().message, 5);
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenError, testing::ValuesIn(open_errors));

class DiskFault : public FreshPc, public testing::WithParamInterface<CodeCase> {};

TEST_P(DiskFault, AtTheOpenIsReportedWithoutAPrompt)
{
    pc.files["NEWS.TXT"].open_disk_fault = GetParam().code;
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    expect_report(pc.stdout_text, GetParam().message, 5);
    EXPECT_TRUE(pc.program_handlers_installed);
}

TEST_P(DiskFault, WhileReadingAfterTheRecoveryIsReportedInStep6)
{
    sim::File& f = pc.files["NEWS.TXT"];
    f.bytes = "LINE\r\n" + std::string(20000, 'x');
    f.read_fault_at = 10;
    f.read_fault = GetParam().code;
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    expect_report(pc.stdout_text, GetParam().message, 6);
}

INSTANTIATE_TEST_SUITE_P(Faults, DiskFault, testing::ValuesIn(disk_faults));

using Recovery = FreshPc;

TEST_F(Recovery, AnOpenThatFailsOnceIsAnsweredByOneLineBreak)
{
    sim::File& f = pc.files["NEWS.TXT"];
    f.bytes = "A\r\nB\r\n";
    f.open_error_once = dos::error::access_denied;
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(line_of(2), "\r\nA\r\nB\r\n");
    EXPECT_EQ(pc.stdout_text, "A\r\nB\r\n");
}

TEST_F(Recovery, AReadFaultOnceRelaysAgainFromTheFirstLine)
{
    sim::File& f = pc.files["NEWS.TXT"];
    std::string first_block(8192, 'a');
    first_block.replace(0, 4, "ONE\r");
    f.bytes = first_block + "\nTWO\r\n";
    f.read_fault_at = 8192;
    f.read_fault = 0x0B;
    f.read_fault_once = true;
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    const std::string second_line = first_block.substr(4, 8188);
    // The line feed after the block's last byte is text: the second line runs on to "TWO".
    EXPECT_EQ(line_of(2), "\r\nONE\r\n\r\nONE\r\n" + second_line + "\nTWO\r\n");
    EXPECT_EQ(pc.stdout_text, "ONE\r\nONE\r\n" + second_line + "\nTWO\r\n");
}

TEST_F(Recovery, ADeviceNamedAsTheFileIsRefused)
{
    // NUL might never end and CON would read the local keyboard.
    pc.files["CON"].device = true;
    run_program("2,3,CON", StandardOutput::redirected);
    expect_report(pc.stdout_text, "Path/File access error", 5);
    EXPECT_EQ(pc.open_handles(), 0);
    EXPECT_EQ(line_of(2), "");
}

TEST_F(Recovery, ARefusedReadIsAnAccessError)
{
    sim::File& f = pc.files["NEWS.TXT"];
    f.bytes = "A\r\n";
    f.read_fault_at = 0;
    f.read_error = dos::error::access_denied;
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    expect_report(pc.stdout_text, "Path/File access error", 6);
    EXPECT_EQ(line_of(2), "\r\n\r\n");
}

// On the screen as well: the lines before the one that fails are all shown,
// in each of the two runs, before the report.
TEST_F(Recovery, ShowsTheLinesBeforeTheFailureOnTheScreen)
{
    pc.files["NEWS.TXT"].bytes = "FIRST\r\nSECOND\r\n" + std::string(32768, 'L');
    pc.stdin_redirected = true;  // no pause after the report
    EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(pc.screen_row(row).substr(0, 7), row % 2 ? "SECOND " : "FIRST  ") << "row " << row;
}

struct LongLineCase {
    std::string line;
    std::string message;  // "" when the line goes out whole
};

const LongLineCase long_lines[] = {
    {std::string(32765, 'L'), ""},
    {std::string(32766, 'L'), "Illegal function call"},
    {std::string(32767, 'L'), "Illegal function call"},
    {std::string(32768, 'L'), "Out of string space"},
    {std::string(70000, 'L'), "Out of string space"},
    // Line feeds are text, taken one at a time; the Ctrl-Z ends the file right after them.
    {std::string(32768, '\n') + "\x1a", "Out of string space"},
};

class LongLine : public FreshPc, public testing::WithParamInterface<LongLineCase> {};

TEST_P(LongLine, FailsTwiceSoTheLinesBeforeGoOutTwice)
{
    const std::string& line = GetParam().line;
    pc.files["NEWS.TXT"].bytes = "FIRST\r\n" + line + "\r\nLAST\r\n";
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    if (GetParam().message.empty()) {
        EXPECT_EQ(line_of(2), "\r\nFIRST\r\n" + line + "\r\nLAST\r\n");
        return;
    }
    EXPECT_EQ(line_of(2), "\r\nFIRST\r\n\r\nFIRST\r\n");
    expect_report(pc.stdout_text.substr(std::string("FIRST\r\nFIRST\r\n").size()), GetParam().message, 6);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongLine, testing::ValuesIn(long_lines));

}  // namespace
