// SENDARO's error report and its break handling on the machine code: the
// key wait as DOS sees it, and Ctrl-C or Ctrl-Break leaving no handler behind.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

struct KeyCase {
    const char* name;
    std::string typed_during_wait;
    std::string left;  // what is still to be read afterwards
};

const KeyCase key_cases[] = {
    {"a plain key", "xy", "y"},
    {"an extended key", std::string("\0;y", 3), "y"},  // a zero, then its scan code
};

class KeyWait : public testing::TestWithParam<KeyCase> {};

// Keys typed before the report are thrown away; exactly one key press ends
// the wait, and it is not shown.
TEST_P(KeyWait, TakesOneFreshKeyUnseen)
{
    const KeyCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.keys = "qw";
    pc.keys_typed_while_waiting = c.typed_during_wait;
    const Ending ending = run_program("SENDARO", "2,3,MISSING");
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(pc.keys + pc.keys_typed_while_waiting, c.left);
    const std::string shown = pc.screen_row(1) + pc.screen_row(2) + pc.screen_row(3) + pc.screen_row(4);
    EXPECT_NE(shown.find("Hit any key to return to system"), std::string::npos) << shown;
    for (char key : {'q', 'x', ';'}) EXPECT_EQ(shown.find(key), std::string::npos) << shown;
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyWait, testing::ValuesIn(key_cases), NamedAfterCase());

constexpr uint16_t tick_count = 0x6C;

uint32_t ticks_now(sim::Machine& pc)
{
    uint32_t ticks;
    std::memcpy(&ticks, &pc.bios_data(tick_count), sizeof ticks);
    return ticks;
}

// The ticks from the prompt to the line end after the key, with the count
// starting at `start`.
uint32_t pause_from(uint32_t start)
{
    sim::Machine& pc = fresh_pc();
    std::memcpy(&pc.bios_data(tick_count), &start, sizeof start);
    pc.keys_typed_while_waiting = "k";
    uint32_t prompted = 0, ended = 0;
    pc.on_stdout = [&](const std::string& text) {
        if (text == "Hit any key to return to system") prompted = ticks_now(pc);
        if (pc.key_wait_happened && !ended) ended = ticks_now(pc);
    };
    const Ending ending = run_program("SENDARO", "2,3,MISSING");
    EXPECT_EQ(ending.fault, "");
    EXPECT_TRUE(pc.key_wait_happened);
    return (ended + bios::ticks_a_day - prompted) % bios::ticks_a_day;
}

// The BIOS sets the tick count back to 0 at midnight: a pause that passes
// it lasts as long as any other, neither ending at once nor waiting for a
// count the day never reaches.
TEST(ReportPause, LastsAsLongAcrossMidnight)
{
    const uint32_t usual = pause_from(1000);
    EXPECT_GT(usual, 0u);
    for (uint32_t before_midnight = 1; before_midnight <= usual + 40; ++before_midnight)
        EXPECT_EQ(pause_from(bios::ticks_a_day - before_midnight), usual) << before_midnight << " ticks before";
}

struct BreakCase {
    const char* name;
    const char* tail;
    bool during_report;  // else during the relay
};

const BreakCase break_cases[] = {
    {"Ctrl-C during the relay", "2,3,NEWS.TXT", false},
    {"Ctrl-Break during the report", "2,3,MISSING", true},
};

class BreakKey : public testing::TestWithParam<BreakCase> {};

// DOS finds the break on its next call and calls the program's break
// handler, which lets the program go on: it ends by itself, with the port
// given back, and DOS's own break and critical-error handlers are back.
TEST_P(BreakKey, LeavesNoHandlerInstalled)
{
    const BreakCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.files["NEWS.TXT"].bytes = "ONE\r\nTWO\r\nTHREE\r\n";
    pc.keys_typed_while_waiting = "k";
    const std::vector<FarPtr> before = pc.vectors;
    const uint8_t mask = pc.pic.mask, modem_control = pc.com(2).mcr;
    if (c.during_report)
        pc.on_stdout = [&](const std::string& text) { pc.break_typed |= text == "Hit any key to return to system"; };
    else
        pc.on_send = [&] { pc.break_typed |= pc.com(2).transmitted() == "\r\nONE"; };
    const Ending ending = run_program("SENDARO", c.tail);
    EXPECT_EQ(ending.fault, "");
    EXPECT_FALSE(ending.by_break);
    EXPECT_FALSE(pc.break_typed);  // DOS did find it
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(pc.vectors, before);
    EXPECT_EQ(pc.pic.mask, mask);
    EXPECT_EQ(pc.com(2).mcr, modem_control);
    if (!c.during_report) {
        EXPECT_EQ(pc.com(2).transmitted(), "\r\nONE\r\nTWO\r\nTHREE\r\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Breaks, BreakKey, testing::ValuesIn(break_cases), NamedAfterCase());

struct AnswerCase {
    const char* name;
    dos::Version dos;
    bool allows_fail, allows_ignore;  // what DOS 3.10+ offers besides retrying
};

const AnswerCase answer_cases[] = {
    {"DOS 2.10, which knows only ignore", {2, 10}, true, true},
    {"DOS 3.00, which knows only ignore", {3, 0}, true, true},
    {"DOS 3.10 offering every answer", {3, 10}, true, true},
    {"DOS 5.00 withholding ignore", {5, 0}, true, false},
    {"DOS 5.00 withholding fail", {5, 0}, false, true},
};

class CriticalErrorAnswer : public testing::TestWithParam<AnswerCase> {};

// The critical-error handler gives each DOS an answer it takes, so that
// DOS never ends the program itself: the open fails, and the report names
// the fault the handler recorded.
TEST_P(CriticalErrorAnswer, IsOneThisDosAllows)
{
    const AnswerCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.dos_version = c.dos;
    sim::File& news = pc.files["NEWS.TXT"];
    news.open_disk_fault = dos::disk_fault::drive_not_ready;
    news.fault_allows_fail = c.allows_fail;
    news.fault_allows_ignore = c.allows_ignore;
    pc.stdout_redirected = true;
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    EXPECT_EQ(ending.fault, "");
    EXPECT_FALSE(ending.by_critical_error);
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(pc.stdout_text.rfind("\r\nDisk not ready in line 5 of module SENDAR3A at address ", 0), 0u)
        << pc.stdout_text;
}

INSTANTIATE_TEST_SUITE_P(Answers, CriticalErrorAnswer, testing::ValuesIn(answer_cases), NamedAfterCase());

}  // namespace
