#pragma once
// The relay's error report as a test expects it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "pc/bios.h"
#include "pc/sim/machine.h"

namespace relay_test {

inline std::string report_of(const std::string& message, int step)
{
    return "\r\n" + message + " in line " + std::to_string(step) + " of module SENDAR3A at address ";
}

// The report ends with a code location of four and four hex digits and a line end.
inline void expect_report(const std::string& out, const std::string& message, int step)
{
    const std::string head = report_of(message, step);
    ASSERT_EQ(out.rfind(head, 0), 0u) << out;
    const std::string rest = out.substr(head.size());
    ASSERT_EQ(rest.size(), 11u) << rest;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(isxdigit(rest[i]) && !islower(rest[i])) << rest;
    EXPECT_EQ(rest.substr(4, 1), ":");
    EXPECT_EQ(rest.substr(9), "\r\n");
}

// Times the report's pause: the ticks, as `ticks_now` reads them, from the
// prompt to the line end after the key, which is typed during the wait.
class PauseTimer {
public:
    PauseTimer(sim::Machine& pc, std::function<uint32_t()> ticks_now)
    {
        pc.keys_typed_while_waiting = "k";
        pc.on_stdout = [&pc, ticks_now, this](const std::string& text) {
            if (text == "Hit any key to return to system") prompted = ticks_now();
            if (pc.key_wait_happened && !ended) ended = ticks_now();
        };
    }
    uint32_t ticks() const { return (ended + bios::ticks_a_day - prompted) % bios::ticks_a_day; }

private:
    uint32_t prompted = 0, ended = 0;
};

// At midnight the BIOS sets the tick count back to 0: a pause that passes
// it, at whichever of its ticks, lasts as long as one far from it, neither
// ending at once nor waiting for a count the day never reaches.
// `pause_from(start)` gives the pause's ticks with the count starting at
// `start`; `lead` covers the ticks the run takes before the prompt.
template <class PauseFrom>
void expect_pause_as_long_across_midnight(PauseFrom pause_from, uint32_t lead)
{
    const uint32_t usual = pause_from(1000);
    EXPECT_GT(usual, 0u);
    for (uint32_t before = 1; before <= usual + lead && !::testing::Test::HasFailure(); ++before)
        EXPECT_EQ(pause_from(bios::ticks_a_day - before), usual) << before << " ticks before midnight";
}

}  // namespace relay_test
