// The error report's pause at the console, as the host tier counts its
// ticks and keys (the machine-code tier has its own, by the BIOS's count).
#include <gtest/gtest.h>

#include "relay_run.h"
#include "tests/relay/report.h"

using namespace relay_test;

namespace {

using ErrorReport = FreshPc;

TEST_F(ErrorReport, WaitsForAKeyOnlyWhenNothingIsRedirected)
{
    struct Case {
        bool stdin_redirected, stdout_redirected, waits;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stdin redirected " << c.stdin_redirected << ", stdout redirected "
                                        << c.stdout_redirected);
        pc.reset();
        pc.stdin_redirected = c.stdin_redirected;
        pc.stdout_redirected = c.stdout_redirected;
        pc.keys = "xy";  // typed before the report: discarded, then one fresh key
        EXPECT_EQ(run_program("2,3,MISSING"), exited(0));
        EXPECT_EQ(pc.key_wait_happened, c.waits);
        EXPECT_EQ(pc.keys.empty(), c.waits);  // the keys typed before were thrown away
        const std::string tail = "\r\nHit any key to return to system\r\n";
        const std::string& out = pc.stdout_text;
        EXPECT_EQ(out.size() >= tail.size() && out.compare(out.size() - tail.size(), tail.size(), tail) == 0,
                  c.waits)
            << out;
    }
}

// The ticks the program read from the prompt to the line end after the key,
// on a PC reset for this start.
uint32_t pause_from(sim::Machine& pc, uint32_t start)
{
    pc.reset();
    pc.ticks = start;
    const PauseTimer timer(pc, [&pc] { return pc.ticks; });
    EXPECT_EQ(run_program("2,3,MISSING"), exited(0));
    EXPECT_TRUE(pc.key_wait_happened);
    return timer.ticks();
}

TEST_F(ErrorReport, PauseLastsAsLongAcrossMidnight)
{
    expect_pause_as_long_across_midnight([this](uint32_t start) { return pause_from(pc, start); }, 1);
}

}  // namespace
