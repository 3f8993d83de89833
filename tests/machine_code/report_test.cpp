// SENDARO's error report and its break handling on the machine code: the
// key wait as DOS sees it, and Ctrl-C or Ctrl-Break leaving no handler behind.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"
#include "tests/relay/fault_cases.h"
#include "tests/relay/report.h"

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
    const Ending ending = run_image("SENDARO", "2,3,MISSING");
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

// The ticks of the BIOS's count from the prompt to the line end after the key.
uint32_t pause_from(uint32_t start)
{
    sim::Machine& pc = fresh_pc();
    std::memcpy(&pc.bios_data(tick_count), &start, sizeof start);
    const relay_test::PauseTimer timer(pc, [&pc] { return ticks_now(pc); });
    // The pause takes some twenty thousand instructions: a run fifty times
    // as long hangs.
    const Ending ending = run_image("SENDARO", "2,3,MISSING", {}, 1'000'000);
    EXPECT_EQ(ending.fault, "");
    EXPECT_TRUE(pc.key_wait_happened);
    return timer.ticks();
}

// The start-up and the failed open before the prompt take a few ticks:
// the sweep reaches well past them.
TEST(ReportPause, LastsAsLongAcrossMidnight) { relay_test::expect_pause_as_long_across_midnight(pause_from, 40); }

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
    std::vector<FarPtr> before(256);  // as the program finds them, the video BIOS's among them
    const uint8_t mask = pc.pic.mask, modem_control = pc.com(2).mcr;
    if (c.during_report)
        pc.on_stdout = [&](const std::string& text) { pc.break_typed |= text == "Hit any key to return to system"; };
    else
        pc.on_send = [&] { pc.break_typed |= pc.com(2).transmitted() == "\r\nONE"; };
    const Ending ending = run_image("SENDARO", c.tail, [&](CpuPc& cpu) {
        for (int n = 0; n < 256; ++n) before[n] = cpu.vector(n);
    });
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

// Where the fault strikes: the open, or the first read of the file. Both
// last, so that DOS meets them again on a retry.
struct FaultSite {
    const char* name;
    void (*arrange)(sim::File& news, uint16_t fault);
    int step;  // of the report
};

const FaultSite fault_sites[] = {
    {"the open", [](sim::File& news, uint16_t fault) { news.open_disk_fault = fault; }, 5},
    {"a read", [](sim::File& news, uint16_t fault) {
         news.bytes = "LINE\r\n";
         news.read_fault_at = 0;
         news.read_fault = fault;
     }, 6},
};

// What DOS keeps in its data segment, where DS and ES point when it calls
// the critical-error handler: all zeros, and all ones.
constexpr uint8_t dos_data_kinds[] = {0x00, 0xFF};

Ending relay_with_fault(const FaultSite& site, uint16_t fault, const AnswerCase& c, uint8_t dos_data)
{
    sim::Machine& pc = fresh_pc();
    pc.dos_version = c.dos;
    sim::File& news = pc.files["NEWS.TXT"];
    site.arrange(news, fault);
    news.fault_allows_fail = c.allows_fail;
    news.fault_allows_ignore = c.allows_ignore;
    pc.stdout_redirected = true;
    // A handler that answers "retry" to a lasting fault never ends: this is plenty.
    return run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { cpu.dos_data = dos_data; }, 2'000'000);
}

class CriticalErrorAnswer : public testing::TestWithParam<AnswerCase> {};

// The critical-error handler gives each DOS an answer it takes, so that
// DOS never ends the program itself: the call fails (or goes on as if it
// had succeeded), and the report names the fault the handler recorded,
// through CS, whatever DS holds.
TEST_P(CriticalErrorAnswer, IsOneThisDosAllows)
{
    const AnswerCase& c = GetParam();
    for (const FaultSite& site : fault_sites) {
        for (uint8_t dos_data : dos_data_kinds) {
            SCOPED_TRACE(std::string("a fault at ") + site.name + ", DOS's data " + std::to_string(dos_data));
            const Ending ending = relay_with_fault(site, dos::disk_fault::drive_not_ready, c, dos_data);
            EXPECT_EQ(ending.fault, "");
            EXPECT_FALSE(ending.by_critical_error);
            EXPECT_EQ(ending.status, 0);
            relay_test::expect_report(sim::pc().stdout_text, "Disk not ready", site.step);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CriticalErrorAnswer, testing::ValuesIn(answer_cases), NamedAfterCase());

class CriticalErrorFault : public testing::TestWithParam<relay_test::CodeCase> {};

// Every fault DOS can put to the handler is reported by its own words, on
// a DOS that offers the answers and on one that does not.
TEST_P(CriticalErrorFault, IsReportedByName)
{
    const relay_test::CodeCase& c = GetParam();
    for (const AnswerCase& dos : {answer_cases[0], answer_cases[2]}) {
        SCOPED_TRACE(dos.name);
        const Ending ending = relay_with_fault(fault_sites[1], c.code, dos, 0xFF);
        EXPECT_EQ(ending.fault, "");
        relay_test::expect_report(sim::pc().stdout_text, c.message, fault_sites[1].step);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CriticalErrorFault, testing::ValuesIn(relay_test::disk_faults));

}  // namespace
