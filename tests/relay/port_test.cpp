// The port is claimed without touching the line's settings and given back
// exactly as the host left it, on every way the program can end.
#include <gtest/gtest.h>

#include <functional>

#include "tests/case_name.h"
#include "tests/relay/host_line.h"

using namespace relay_test;
using sim::Access;

namespace {

// Base I/O address of the second serial port. Registers are reached by offset from it, so com2 + 3
// below is 0x2FB, the line control register.
constexpr uint16_t com2 = 0x2F8;

struct ExitPath {
    const char* name;
    std::function<void(sim::Machine&)> arrange;
    const char* report;  // start of the error report, or "" for a normal end
};

const ExitPath exit_paths[] = {
    {"completed relay", [](sim::Machine& pc) { pc.files["NEWS.TXT"].bytes = "A\r\nB\r\n"; }, ""},
    {"carrier lost", [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "A\r\nB\r\n";
         // Three bytes get out, the opening CR LF and the "A". The rest of the text is dropped,
         // yet the run still ends normally.
         pc.com(2).carrier_drops_after(3);
     }, ""},
    {"missing file", [](sim::Machine&) {}, "\r\nFile not found in line 5 "},
    {"failure after the recovery", [](sim::Machine& pc) {
         sim::File& f = pc.files["NEWS.TXT"];
         f.bytes = std::string(20000, 'x');
         // Past the first block of 8192 bytes, so the first read succeeds and the second fails.
         // The fault is not limited to one occurrence, so it strikes again after the recovery and
         // reaches the report.
         f.read_fault_at = 10000;
         f.read_fault = dos::disk_fault::drive_not_ready;
     }, "\r\nDisk not ready in line 6 "},
    {"over-long line", [](sim::Machine& pc) { pc.files["NEWS.TXT"].bytes = std::string(40000, 'x'); },
     "\r\nOut of string space in line 6 "},
    // DOS ends the program itself; the critical-error handler gives the port back first.
    {"disk fault that DOS lets only end the program", [](sim::Machine& pc) {
         sim::File& f = pc.files["NEWS.TXT"];
         f.bytes = std::string(20000, 'x');
         f.read_fault_at = 10000;
         f.read_fault = dos::disk_fault::drive_not_ready;
         // The only difference from the "failure after the recovery" case.
         f.fault_allows_only_ending = true;
     }, ""},
};

// Two TEST_F tests below share this fixture. They run without a parameter, so they must not call
// GetParam().
class PortGivenBack : public FreshPc, public testing::WithParamInterface<ExitPath> {};

TEST_P(PortGivenBack, OnEveryExitPath)
{
    set_up_host_line(pc);
    GetParam().arrange(pc);
    // Taken after arrange, so that whatever a case sets up counts as the host's state, and before
    // the run that may change it.
    const HostState before = host_state(pc);
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(host_state(pc), before);
    EXPECT_EQ(pc.stdout_text.rfind(GetParam().report, 0), 0u) << pc.stdout_text;
    EXPECT_EQ(pc.open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, PortGivenBack, testing::ValuesIn(exit_paths),
                         NamedAfterCase());

using PortClaim = FreshPc;

// The line stays as the host set it: its speed and character format are
// never read or written.
TEST_F(PortClaim, NeverTouchesLineControlOrDivisor)
{
    set_up_host_line(pc);
    pc.files["NEWS.TXT"].bytes = "A\r\n";
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    // With no access recorded, the loop below would pass without checking anything.
    ASSERT_FALSE(pc.accesses.empty());
    // The divisor shares its addresses with the data and interrupt enable registers and is reached
    // only through a bit in line control. Leaving line control alone therefore covers speed and
    // format both.
    for (const Access& a : pc.accesses) EXPECT_NE(a.port, com2 + 3) << "line control touched";
}

// Vector and mask bit both follow from the interrupt line: IRQ 4 gives 0x08 + 4 = 0x0C and 1 << 4
// = 0x10. Ports 1 and 3 share IRQ 4, ports 2 and 4 share IRQ 3.
struct PortCase {
    int number;
    uint8_t vector;
    uint8_t irq_bit;
};

class EachPort : public FreshPc, public testing::WithParamInterface<PortCase> {};

TEST_P(EachPort, IsClaimedWhileSendingAndGivenBackAfter)
{
    const PortCase& port = GetParam();
    pc.files["NEWS.TXT"].bytes = "A\r\n";
    const FarPtr host_vector = pc.vectors[port.vector];
    const uint8_t host_mask = pc.pic.mask;
    bool claimed = true;
    pc.on_send = [&] {
        // Results are ANDed, so one send that finds the port unclaimed fails the test. A clear bit
        // in the interrupt controller's mask means the line is enabled.
        claimed = claimed && !(pc.vectors[port.vector] == host_vector) && !(pc.pic.mask & port.irq_bit) &&
                  pc.com(port.number).ier == uart::received_data_interrupt &&
                  (pc.com(port.number).mcr & uart::out2);
    };
    bool guarded = true;
    pc.on_stdout = [&](const std::string&) { guarded = guarded && pc.port_guard.has_value(); };
    run_program(std::to_string(port.number) + ",4,NEWS.TXT", StandardOutput::redirected);
    EXPECT_EQ(line_of(port.number), "\r\nA\r\n");
    EXPECT_TRUE(claimed);
    EXPECT_TRUE(guarded);  // while the line was shown
    EXPECT_FALSE(pc.port_guard.has_value());
    EXPECT_EQ(pc.vectors[port.vector], host_vector);
    EXPECT_EQ(pc.pic.mask, host_mask);
    EXPECT_EQ(pc.com(port.number).ier, 0);
    // OUT2 is off again, while DTR and RTS stay up, so the modem is not told to hang up.
    EXPECT_EQ(pc.com(port.number).mcr, uart::dtr | uart::rts);
}

INSTANTIATE_TEST_SUITE_P(Ports, EachPort,
                         testing::Values(PortCase{1, 0x0C, 0x10}, PortCase{2, 0x0B, 0x08},
                                         PortCase{3, 0x0C, 0x10}, PortCase{4, 0x0B, 0x08}));

TEST_F(PortGivenBack, OnlyAfterTheReportIsWritten)
{
    set_up_host_line(pc);
    bool claimed_while_reporting = false;
    pc.on_stdout = [&](const std::string& text) {
        // Starts false and turns true only if the message arrives as one write while the vector is
        // not the host's.
        if (text == "File not found") claimed_while_reporting = !(pc.vectors[com2_vector] == FarPtr{0x1234, 0xF000});
    };
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    EXPECT_TRUE(claimed_while_reporting);
    EXPECT_EQ(pc.vectors[com2_vector], (FarPtr{0x1234, 0xF000}));
}

// A person at the console may be slow to press the key: the port is the
// host's again, and the file closed, before the report waits for it.
TEST_F(PortGivenBack, BeforeTheReportWaitsForAKey)
{
    set_up_host_line(pc);
    const HostState before = host_state(pc);
    bool given_back = false;
    pc.on_stdout = [&](const std::string& text) {
        if (text == "Hit any key to return to system") given_back = host_state(pc) == before && pc.open_handles() == 0;
    };
    // Nothing is redirected here, because the report waits for a key only at the console.
    EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
    EXPECT_TRUE(pc.key_wait_happened);
    EXPECT_TRUE(given_back);
}

class NoPort : public FreshPc, public testing::WithParamInterface<char> {};

TEST_P(NoPort, TouchesNoHardwareAndStillShowsTheFile)
{
    set_up_host_line(pc);
    pc.files["NEWS.TXT"].bytes = "A\r\nB\r\n";
    const HostState before = host_state(pc);
    EXPECT_EQ(run_program(std::string(1, GetParam()) + ",4,NEWS.TXT", StandardOutput::redirected), exited(0));
    // Not even a register read to probe for a port.
    EXPECT_TRUE(pc.accesses.empty());
    EXPECT_EQ(host_state(pc), before);
    // No leading CR LF: that line break goes to the caller's line, not to the console.
    EXPECT_EQ(pc.stdout_text, "A\r\nB\r\n");
    for (int port = 1; port <= 4; ++port) EXPECT_EQ(line_of(port), "");
}

// '0' and '5' lie just outside the valid 1 to 4, and 'X' is no digit, which is why the parameter
// is a char.
INSTANTIATE_TEST_SUITE_P(Numbers, NoPort, testing::Values('0', 'X', '5', '7', '9'));

}  // namespace
