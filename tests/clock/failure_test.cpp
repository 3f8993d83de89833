// Failures left to the platform, and input of any kind.
#include <random>

#include "clock_run.h"

namespace {

using namespace clock_test;

// One way for the log to fail: the command tail, the change made to the simulated PC, and the one
// line that must then be on the screen.
struct FileFailure {
    const char* tail;
    // A plain function pointer, so the lambdas below capture nothing and reach the PC through
    // their parameter.
    void (*arrange)(sim::Machine&);
    const char* message;
};

TEST_F(ClockRun, ALogThatCannotBeOpenedOrReadEndsTheRunBeforeTheReport)
{
    const FileFailure cases[] = {
        {"NOLOG.TXT", [](sim::Machine&) {}, "File not found - NOLOG.TXT"},
        {"NOLOG.TXT --1:30", [](sim::Machine&) {}, "File not found - NOLOG.TXT"},  // the open comes first
        {"CALLER.LOG", [](sim::Machine& pc) { pc.files["CALLER.LOG"].open_error = dos::error::path_not_found; },
         "Path not found - CALLER.LOG"},
        {"CALLER.LOG", [](sim::Machine& pc) { pc.files["CALLER.LOG"].open_error = dos::error::access_denied; },
         "Access denied - CALLER.LOG"},
        {"q:CALLER.LOG", [](sim::Machine& pc) { pc.missing_drives = {'Q'}; }, "Invalid drive - q:CALLER.LOG"},
        {"CALLER.LOG",
         [](sim::Machine& pc) { pc.files["CALLER.LOG"].open_disk_fault = dos::disk_fault::drive_not_ready; },
         "Not ready - CALLER.LOG"},
        {"CALLER.LOG",
         [](sim::Machine& pc) {
             // The log is 4,019 bytes and its time line starts at 4,002, so this fault strikes
             // after a good open but before a time can be found.
             pc.files["CALLER.LOG"].read_fault_at = 3000;
             pc.files["CALLER.LOG"].read_error = dos::error::access_denied;
         },
         "Access denied - CALLER.LOG"},
        {"CALLER.LOG",
         [](sim::Machine& pc) {
             pc.files["CALLER.LOG"].read_fault_at = 0;
             pc.files["CALLER.LOG"].read_fault = dos::disk_fault::unknown_media;
         },
         "Unknown media type - CALLER.LOG"},
        {"CALLER.LOG",
         [](sim::Machine& pc) {
             pc.files["CALLER.LOG"].read_fault_at = 0;
             pc.files["CALLER.LOG"].read_fault = 10;  // a write fault, which no read should meet
         },
         "General failure - CALLER.LOG"},
        {"NUL", [](sim::Machine& pc) { pc.files["NUL"].device = true; }, "Access denied - NUL"},
    };
    for (const FileFailure& c : cases) {
        SCOPED_TRACE(c.message);
        pc.reset();
        // The log ends in a line with a time, so a run that carried on past the failure would have
        // something to set. It is written before the case is arranged, because the faults belong
        // to this file's entry.
        log(std::string(4000, 'x') + "\r\n00 / (12:34:56)\r\n");
        c.arrange(pc);
        EXPECT_EQ(run_program(c.tail), exited(1)) << c.tail;
        expect_screen({c.message}, blue_on_black);
        EXPECT_TRUE(pc.times_set.empty());
        // The read faults come after a successful open, so on those paths the log must still be
        // closed.
        EXPECT_EQ(pc.open_handles(), 0);
    }
}

TEST_F(ClockRun, ARefusedTimeEndsTheRunAfterTheOldTime)
{
    struct {
        const char* log_time;
        const char* difference;
        // True makes DOS turn down a good time, here 13:34:56; false leaves the refusal to a
        // result that is itself out of range. Shifting 99:00:00 back by nothing keeps 99 hours,
        // since only a forward shift takes days off: "+00:00" would give 03:00:00.
        bool dos_refuses;
    } cases[] = {
        {"12:34:56", "+01:00", true},
        {"10:30:00", "+00:99", false},  // 11:69:00 is no time of day
        {"99:00:00", "-00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.log_time) + " " + c.difference);
        pc.reset();
        log(std::string("00 / (") + c.log_time + ")\r\n");
        pc.refuse_set_time = c.dos_refuses;
        EXPECT_EQ(run_program(std::string("CALLER.LOG ") + c.difference), exited(1));
        expect_screen({"Kalvoren v1.0", "", "Old time = 12:00:00", "Invalid time"}, bright_white_on_black);
        EXPECT_TRUE(pc.times_set.empty());
        EXPECT_EQ(pc.open_handles(), 0);
    }
}

// Logs of random bytes rich in the characters that matter, and tails of up
// to 126 characters: every run ends, and the clock is set only after a report.
TEST_F(ClockRun, AnyLogAndAnyTailEndTheRun)
{
    // A fixed seed gives the same thousand runs each time, so a failure can be repeated.
    std::mt19937 random(11);
    // Repeated characters are drawn more often. The literal is in two parts because \xff would
    // otherwise take the digits after it into the escape.
    const std::string log_bytes = "00000 ///((()))::\r\n\x1a\xff" "0123456789ab";
    const std::string tail_bytes = "    +-:0123456789\t,\xff\x01";
    for (int i = 0; i < 1000; ++i) {
        pc.reset();
        std::string bytes(random() % 6000, ' ');
        for (char& c : bytes) c = log_bytes[random() % log_bytes.size()];
        log(bytes);
        std::string tail = random() % 4 ? "CALLER.LOG " : "";
        // The bound is worked out once, before the tail grows: after the 11 characters of
        // "CALLER.LOG " at most 115 follow, 126 in all.
        for (size_t n = random() % (127 - tail.size()); n > 0; --n) tail += tail_bytes[random() % tail_bytes.size()];
        int status = run_program(tail).status;
        ASSERT_TRUE(status == 0 || status == 1) << status;
        if (!pc.times_set.empty()) {
            ASSERT_EQ(pc.screen_row(0).substr(0, 13), "Kalvoren v1.0");
            ASSERT_EQ(pc.screen_row(3).substr(0, 11), "New time = ");
        }
        ASSERT_EQ(pc.open_handles(), 0);
    }
}

}  // namespace
