// KALVOREN's main cases in one table, on both tiers: the screen's
// characters and colours, and the time set.
#include <gtest/gtest.h>

#include <vector>

#include "tests/case_name.h"
#include "tests/clock/clock_run.h"

namespace {

// One run and all it must leave behind. Rows that need no special PC leave out the last member,
// which is then null.
struct ClockCase {
    const char* name;
    std::string tail;
    // The contents of CALLER.LOG. The file exists even when this is empty, which is why the
    // missing log has to be asked for under another name.
    std::string log;
    // The rows from the top of the screen; those not listed must be blank. An empty string at the
    // end still counts, as it moves the expected cursor row down by one.
    std::vector<std::string> screen;
    uint8_t attribute;
    std::vector<std::string> times_set;
    void (*arrange)(sim::Machine&) = nullptr;
};

void open_fails(sim::Machine& pc, uint16_t error) { pc.files["CALLER.LOG"].open_error = error; }
// Unlike the error code above, this is a fault of the disk met during the open, set in a field of
// its own.
void open_meets(sim::Machine& pc, uint16_t fault) { pc.files["CALLER.LOG"].open_disk_fault = fault; }

// Each of DOS's words for a log that cannot be opened or read, to its last byte.
ClockCase log_failure(const char* name, const char* message, void (*arrange)(sim::Machine&))
{
    // The log holds a good time, so the empty list of times set shows that the run stopped at the
    // failure.
    return {name, "CALLER.LOG", "00 / (12:34:56)\r\n", {std::string(message) + " - CALLER.LOG"},
            clock_test::blue_on_black, {}, arrange};
}

// A difference without a sign shifts backwards: 00:30:00 less 01:00 borrows a day and gives
// 23:30:00.
const ClockCase clock_cases[] = {
    {"usage display", "", "00 / (12:34:56)\r\n",
     {"", "Kalvoren C:\\Quibrex\\Caller.log     -01:00", "                  ^                   ^",
      "Kalvoren      Input File       Time Difference (-/+)", ""},
     clock_test::blue_on_black, {}},
    {"later by the difference", "CALLER.LOG +01:00", "Quibrex log\r\n00 / Line 1 (12:34:56) connected\r\n",
     {"Kalvoren v1.0", "", "Old time = 07:08:09", "New time = 13:34:56"}, clock_test::bright_white_on_black,
     {"13:34:56"}},
    {"earlier past midnight", "CALLER.LOG 01:00", "00 / (00:30:00)\r\n",
     {"Kalvoren v1.0", "", "Old time = 07:08:09", "New time = 23:30:00"}, clock_test::bright_white_on_black,
     {"23:30:00"}},
    {"no qualifying line", "CALLER.LOG", "no time here\r\n", {"Invalid format!"},
     clock_test::bright_white_on_black, {}},
    {"missing log", "NOLOG.TXT", "", {"File not found - NOLOG.TXT"}, clock_test::blue_on_black, {}},
    {"missing drive", "q:CALLER.LOG", "", {"Invalid drive - q:CALLER.LOG"}, clock_test::blue_on_black, {}},
    log_failure("path not found", "Path not found", [](sim::Machine& pc) { open_fails(pc, dos::error::path_not_found); }),
    log_failure("too many open files", "Too many open files",
                [](sim::Machine& pc) { open_fails(pc, dos::error::too_many_open_files); }),
    log_failure("access denied", "Access denied", [](sim::Machine& pc) { open_fails(pc, dos::error::access_denied); }),
    log_failure("sharing violation", "Sharing violation",
                [](sim::Machine& pc) { open_fails(pc, dos::error::sharing_violation); }),
    log_failure("lock violation", "Lock violation", [](sim::Machine& pc) { open_fails(pc, dos::error::lock_violation); }),
    log_failure("invalid handle", "Invalid handle",
                [](sim::Machine& pc) {
                    // The open succeeds and the first read fails, since a handle is only in use
                    // once the file is open.
                    pc.files["CALLER.LOG"].read_fault_at = 0;
                    pc.files["CALLER.LOG"].read_error = dos::error::invalid_handle;
                }),
    log_failure("unknown unit", "Unknown unit", [](sim::Machine& pc) { open_meets(pc, dos::disk_fault::unknown_unit); }),
    log_failure("not ready", "Not ready", [](sim::Machine& pc) { open_meets(pc, dos::disk_fault::drive_not_ready); }),
    log_failure("unknown media", "Unknown media type",
                [](sim::Machine& pc) { open_meets(pc, dos::disk_fault::unknown_media); }),
    log_failure("general failure", "General failure", [](sim::Machine& pc) { open_meets(pc, 0x0C); }),
    {"refused time", "CALLER.LOG", "00 / (12:34:56)\r\n", {"Kalvoren v1.0", "", "Old time = 07:08:09", "Invalid time"},
     clock_test::bright_white_on_black, {}, [](sim::Machine& pc) { pc.refuse_set_time = true; }},
    // DOS 1 knows no version call: it answers with AL = 0 and leaves AH at 30h.
    {"DOS 1", "CALLER.LOG", "00 / (12:34:56)\r\n", {"Requires DOS 2.00 or later"}, 0x07, {},
     [](sim::Machine& pc) { pc.dos_version = {0, 0x30}; }},
};

// GoogleTest builds a new fixture for each row, and FreshPc resets the PC as it is built, so the
// body needs no reset. FreshPc is already a test class, hence the parameter interface alone.
class ClockOutcome : public FreshPc, public testing::WithParamInterface<ClockCase> {};

TEST_P(ClockOutcome, ShowsAndSetsAsTheRulesSay)
{
    const ClockCase& c = GetParam();
    // Three different single digits, so that swapped fields or a lost leading zero would show in
    // the old time.
    pc.time = {7, 8, 9, 50};
    // Set for every row, though only the tail that begins with "q:" names this drive.
    pc.missing_drives = {'Q'};
    pc.files["CALLER.LOG"].bytes = c.log;
    // Last before the run, so that a row can change what was set up above, such as adding a fault
    // to the log just stored.
    if (c.arrange) c.arrange(pc);
    EXPECT_EQ(run_program(c.tail).fault, "");
    std::vector<std::string> set;
    for (dos::Time t : pc.times_set) set.push_back(clock_test::time_text(t));
    EXPECT_EQ(set, c.times_set);
    // All 25 rows are compared at their full width, so stray text below or beside the expected
    // lines fails too.
    for (int row = 0; row < 25; ++row) {
        std::string expected = row < static_cast<int>(c.screen.size()) ? c.screen[row] : "";
        expected.resize(80, ' ');
        EXPECT_EQ(pc.screen_row(row), expected) << "row " << row;
        // The colour is checked under the blanks as well: one attribute must cover the whole
        // screen, not just the text.
        EXPECT_EQ(pc.screen_attributes(row), std::string(80, static_cast<char>(c.attribute))) << "row " << row;
    }
    // Below the last line, an empty one included: nothing was written after it.
    EXPECT_EQ(pc.cursor_row(), static_cast<int>(c.screen.size()));
    // The last line must have been ended: after the four lines of a report the cursor stands at
    // row 4, column 0.
    EXPECT_EQ(pc.cursor_column(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClockOutcome, testing::ValuesIn(clock_cases), NamedAfterCase());

}  // namespace
