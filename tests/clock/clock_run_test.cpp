// KALVOREN run from start-up on a freshly reset simulated PC.
#include "tests/case_name.h"
#include "clock_run.h"
#include "tests/clock/block_end_cases.h"
#include "tests/screen_pages.h"

namespace {

using namespace clock_test;

// The screen rows from the top, the empty first and last ones included: five entries, so the
// cursor is expected on row 5, counted from 0.
const std::vector<std::string> usage_display = {
    "",
    "Kalvoren C:\\Quibrex\\Caller.log     -01:00",
    "                  ^                   ^",
    "Kalvoren      Input File       Time Difference (-/+)",
    "",
};

TEST_F(ClockRun, EmptyOrBlankTailShowsTheUsageDisplay)
{
    for (const char* tail : {"", "    "}) {
        SCOPED_TRACE(std::string("tail \"") + tail + "\"");
        pc.reset();
        // A log that would qualify is in place, so the empty lists below show that the program
        // stopped before reading it, not that it found no time.
        log("00 / (12:34:56)\r\n");
        EXPECT_EQ(run_program(tail), exited(0));
        expect_screen(usage_display, blue_on_black);
        EXPECT_EQ(pc.cursor_row(), static_cast<int>(usage_display.size()));  // below the last, empty line
        EXPECT_TRUE(pc.opened_names.empty());
        EXPECT_TRUE(pc.times_set.empty());
    }
}

// DOS 1 knows no version call: it answers with AL = 0 and leaves AH at 30h.
TEST_F(ClockRun, RunsOnDos2_00AndLaterOnly)
{
    const struct {
        dos::Version dos;
        bool runs;
    } cases[] = {{{0, 0x30}, false}, {{2, 0}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DOS " << int(c.dos.major) << "." << int(c.dos.minor));
        pc.reset();
        pc.dos_version = c.dos;
        log("00 / (12:34:56)\r\n");
        run_program("CALLER.LOG +01:00");
        if (c.runs) {
            EXPECT_EQ(times_set(), std::vector<std::string>{"13:34:56"});
        } else {
            // The refusal is looked for in standard output, while the other reports are checked as
            // screen cells.
            EXPECT_EQ(pc.stdout_text, "Requires DOS 2.00 or later\r\n");
            EXPECT_TRUE(pc.opened_names.empty());
            EXPECT_TRUE(pc.times_set.empty());
            // The version test has to come before the handlers are installed: a refused run leaves
            // none behind.
            EXPECT_FALSE(pc.program_handlers_installed);
        }
    }
}

TEST_F(ClockRun, SetsTheShiftedLogTimeAndReportsTheClockBeforeAndAfter)
{
    // The 50 hundredths make the later check for 0 mean something: setting the clock must clear
    // them, not leave them as they were.
    pc.time = {7, 8, 9, 50};
    log("Quibrex log\r\n00 / Line 1 (12:34:56) connected\r\nlogged off\r\n");
    EXPECT_EQ(run_program("CALLER.LOG +01:00"), exited(0));
    EXPECT_EQ(times_set(), std::vector<std::string>{"13:34:56"});
    EXPECT_EQ(pc.time.hundredths, 0);
    expect_screen({"Kalvoren v1.0", "", "Old time = 07:08:09", "New time = 13:34:56"}, bright_white_on_black);
    EXPECT_EQ(pc.open_handles(), 0);
}

// A clock that moves on with every read tells the reads apart: the log's
// seconds are read during the scan, the old time after it, and the new time
// is the clock read back, not the time that was set.
TEST_F(ClockRun, ReadsTheClockForTheLogThenTheOldTimeThenTheNewTime)
{
    // The five-character log time takes its seconds from the clock, here 10, and the old time is
    // read a second later, at 11. The clock is then set to 13:34:10, and reading it back moves it
    // on to 13:34:11.
    pc.time = {7, 8, 9, 0};
    pc.seconds_per_read = 1;
    log("00 / (12:34)\r\n");
    run_program("CALLER.LOG +01:00");
    EXPECT_EQ(times_set(), std::vector<std::string>{"13:34:10"});
    expect_screen({"Kalvoren v1.0", "", "Old time = 07:08:11", "New time = 13:34:11"}, bright_white_on_black);
}

TEST_F(ClockRun, WritesOnAMonochromeAdapterAsOnAColourOne)
{
    pc.set_monochrome(true);
    log("00 / (12:34:56)\r\n");
    run_program("CALLER.LOG -02:00");
    // The test sets no time, so the old time is the simulated PC's own starting time, 12:00:00.
    // The new one is 12:34:56 less two hours.
    expect_screen({"Kalvoren v1.0", "", "Old time = 12:00:00", "New time = 10:34:56"}, bright_white_on_black);
}

// The report goes to the page on show, with that page's cursor after it;
// the other pages and their cursors stay as they were.
TEST_F(ClockRun, WritesOnTheActivePageOnly)
{
    for (int page : {1, 7}) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        pc.reset();
        screen_pages::show_page(pc, page);
        // Taken after the page is shown and before the run, so that only what the program itself
        // writes can make a difference.
        const std::string outside = screen_pages::outside_active_page(pc);
        log("00 / (12:34:56)\r\n");
        run_program("CALLER.LOG -02:00");
        expect_screen({"Kalvoren v1.0", "", "Old time = 12:00:00", "New time = 10:34:56"}, bright_white_on_black);
        EXPECT_EQ(pc.cursor_row(), 4);
        EXPECT_EQ(pc.cursor_column(), 0);
        // Compared inside EXPECT_TRUE, so a failure does not print the two long strings.
        EXPECT_TRUE(screen_pages::outside_active_page(pc) == outside);
    }
}

// A difference without a sign is subtracted: 00:30:00 less one hour wraps to 23:30:00 of the day
// before.
TEST_F(ClockRun, ShiftPastMidnightSetsTheTimeOfDayOnly)
{
    log("00 / (00:30:00)\r\n");
    run_program("CALLER.LOG 01:00");
    EXPECT_EQ(times_set(), std::vector<std::string>{"23:30:00"});
}

struct LogCase {
    const char* what;
    std::string log;
    uint8_t clock_seconds;
    const char* time_set;  // the log time, as the run has no difference; null: "Invalid format!"
};

// GoogleTest finds this by overload and prints the description for a case instead of the struct's
// raw bytes.
void PrintTo(const LogCase& c, std::ostream* out) { *out << c.what; }

class LogScan : public ClockRun, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogScan, TakesTheTimeOfTheLastQualifyingLine)
{
    const LogCase& c = GetParam();
    log(c.log);
    // Matters only for a time of five characters, which has no seconds of its own; 12:34 with 42
    // here becomes 12:34:42.
    pc.time.seconds = c.clock_seconds;
    // A log without a qualifying line ends with status 0 too, so only the screen and the untouched
    // clock tell the outcomes apart.
    EXPECT_EQ(run_program("CALLER.LOG"), exited(0));
    if (c.time_set) {
        EXPECT_EQ(times_set(), std::vector<std::string>{c.time_set});
        EXPECT_EQ(pc.screen_row(0).substr(0, 13), "Kalvoren v1.0");
    } else {
        EXPECT_TRUE(pc.times_set.empty());
        expect_screen({"Invalid format!"}, bright_white_on_black);
    }
}

// More than 65,535 characters, so a 16-bit count within a line would wrap, and more than seventeen
// 4 KB reads long.
const std::string long_filler(70000, 'x');

// Distances run from "(" to ")": five characters give 6 and eight give 9, the two that qualify; 7
// and 8 do not. In the cut-short case the first block holds its ")" at offset 14, and the second
// read brings exactly 14 bytes, so a scan running past them would meet the old ")" and accept
// 01:02:03. Names must stay distinct once punctuation has become "_", as GoogleTest refuses
// duplicates.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogScan,
    ::testing::Values(
        LogCase{"eight characters", "00 / (12:34:56)\r\n", 0, "12:34:56"},
        LogCase{"the day's last second", "00 / (23:59:59)\r\n", 0, "23:59:59"},
        LogCase{"five get the clock's seconds", "x 00 / y (12:34) z\r\n", 42, "12:34:42"},
        LogCase{"the later line wins", "00 / (01:01:01)\r\n00 / (02:02:02)\r\n", 0, "02:02:02"},
        LogCase{"a later line at distance 7 changes nothing", "00 / (01:01:01)\r\n00 / (12:34:)\r\n", 0, "01:01:01"},
        LogCase{"a later line at distance 8 changes nothing", "00 / (01:01:01)\r\n00 / (12:34:5)\r\n", 0, "01:01:01"},
        LogCase{"no mark", "(12:34:56)\r\n", 0, nullptr},
        LogCase{"the mark may follow the time", "(12:34:56) 00 / \r\n", 0, "12:34:56"},
        LogCase{"only the first ( counts", "00 / (x) (12:34)\r\n", 0, nullptr},
        LogCase{"only the first ( counts, an empty one too", "00 / () (12:34:56)\r\n", 0, nullptr},
        LogCase{"a ( without )", "00 / (12:34:56\r\n", 0, nullptr},
        LogCase{"a mark without (", "00 / 12:34:56)\r\n", 0, nullptr},
        LogCase{"a mark after three zeros", "000 / (03:04:05)\r\n", 0, "03:04:05"},
        LogCase{"a broken mark", "00 0 / (03:04:05)\r\n0 / (03:04:05)\r\n", 0, nullptr},
        LogCase{"the mark is not sought across a line end", "00 /\r\n (12:34:56)\r\n", 0, nullptr},
        LogCase{"the time is not sought across a line end", "00 / (12:34\r\n:56)\r\n", 0, nullptr},
        LogCase{"CR alone ends a line", "00 / (01:01:01)\r00 / (12:34:5)\r00 / (02:02:02)", 0, "02:02:02"},
        LogCase{"LF alone ends a line", "00 / (01:01:01)\n00 / (02:02\n:02)\n", 0, "01:01:01"},
        LogCase{"the last line needs no line end", "00 / (01:01:01)\r\n00 / (02:02:02)", 0, "02:02:02"},
        LogCase{"any characters between the parentheses", "00 / (ab:cd:ef)\r\n", 0, "00:00:00"},
        LogCase{"binary bytes", std::string("\0\xff\x1a" "00 / \x1a\x7f(04:05:06)\0\r\n", 20), 0, "04:05:06"},
        LogCase{"empty log", "", 0, nullptr},
        LogCase{"a long line scanned whole", long_filler + "00 / " + long_filler + "(05:06:07)" + long_filler, 0,
                "05:06:07"},
        // The log is read 4 KB at a time.
        LogCase{"the mark across a block end", std::string(4094, 'x') + "00 / (05:06:07)", 0, "05:06:07"},
        // The last read fills less of the block than the one before, whose ")" still stands there.
        LogCase{"a last line cut short by the end of the file",
                std::string(14, 'x') + ")" + std::string(4079, 'x') + "\r\n" + "00 / (01:02:03", 0, nullptr},
        LogCase{"a long line is not cut in two", long_filler + "(" + long_filler + ")00 / (05:06:07)\r\n", 0, nullptr}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return case_name(info.param.what); });

class BlockEnd : public ClockRun, public ::testing::WithParamInterface<BlockEndCase> {};

// The scan carries what it knows of a line from one read to the next: how
// much of the mark it has seen, and what lies between the parentheses.
TEST_P(BlockEnd, JudgesTheLineAsIfItWereReadWhole)
{
    const BlockEndCase& c = GetParam();
    // With true the filler ends in CR LF; with false its x's run straight into the line under
    // test. Offsets go from 0, just before the line, to its full length, just after it: a line of
    // 17 characters gets 18 offsets, 36 runs in all.
    for (bool filler_ends_its_line : {true, false})
        for (size_t into_line = 0; into_line <= c.line.size(); ++into_line) {
            SCOPED_TRACE(testing::Message() << "block ends " << into_line << " characters into the line"
                                            << (filler_ends_its_line ? "" : ", which starts in the filler"));
            pc.reset();
            log(log_ending_a_block_in(c.line, into_line, filler_ends_its_line));
            pc.time.seconds = block_end_clock_seconds;
            run_program("CALLER.LOG");
            // No case expects an empty list: the earlier line always qualifies, so a line that is
            // passed over leaves 01:01:01.
            EXPECT_EQ(times_set(), std::vector<std::string>{c.time_set});
        }
}

INSTANTIATE_TEST_SUITE_P(Lines, BlockEnd, ::testing::ValuesIn(block_end_cases()), NamedAfterCase());

struct DifferenceCase {
    const char* tail;
    const char* time_set;  // from the log's 12:34:56; null: "Invalid format!"
};

TEST_F(ClockRun, TakesTheDifferenceWithOneSignAtMost)
{
    // From 12:34:56, "+01:30" gives 14:04:56, while "01:30" and "-01:30" both give 11:04:56.
    // Letters in the right places count as zero, but after its one sign the difference must have
    // two digits' room for the hours, so "-1:30" is refused.
    const DifferenceCase cases[] = {
        {"CALLER.LOG +01:30", "14:04:56"},
        {"CALLER.LOG 01:30", "11:04:56"},
        {"CALLER.LOG -01:30", "11:04:56"},
        {"CALLER.LOG", "12:34:56"},
        {"   CALLER.LOG   +01:00  ", "13:34:56"},
        {"CALLER.LOG +01:00 -05:00 x", "13:34:56"},  // a third word is ignored
        {"CALLER.LOG ab:cd", "12:34:56"},
        {"CALLER.LOG -1:30", nullptr},
        {"CALLER.LOG +", nullptr},
        {"CALLER.LOG -", nullptr},
        {"CALLER.LOG --01:30", nullptr},
    };
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.tail);
        pc.reset();
        log("00 / (12:34:56)\r\n");
        run_program(c.tail);
        if (c.time_set) {
            EXPECT_EQ(times_set(), std::vector<std::string>{c.time_set}) << c.tail;
        } else {
            EXPECT_TRUE(pc.times_set.empty()) << c.tail;
            // The sixteenth character is the blank after the message, so text running straight on
            // from it would fail.
            EXPECT_EQ(pc.screen_row(0).substr(0, 16), "Invalid format! ") << c.tail;
        }
    }
}

TEST_F(ClockRun, SplitsTheTailAtBlanksOnly)
{
    // Tab and comma stay in the name, and leading blanks are dropped. The name is opened even
    // though "-1:30" is a difference the program refuses, and the test provides no such file: an
    // attempt to open is enough to be recorded.
    run_program("  A\tB,C   -1:30  E");
    EXPECT_EQ(pc.opened_names, std::vector<std::string>{"A\tB,C"});
}

}  // namespace
