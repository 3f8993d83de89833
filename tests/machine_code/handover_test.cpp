// The port's hand-over under interrupts, on SENDARO's machine code: a host
// whose own interrupt-driven driver serves COM2 lends the port to SENDARO
// and gets it back with nothing lost.
#include <gtest/gtest.h>

#include "pc/uart.h"
#include "tests/machine_code/host_driver.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr uint16_t com2 = 0x2F8, com4 = 0x2E8;
constexpr uint8_t irq3_vector = 0x0B, irq3_bit = 0x08;
constexpr uint8_t host_modem_control = uart::dtr | uart::rts | uart::out2;
constexpr uint8_t host_interrupts = uart::received_data_interrupt | uart::holding_empty_interrupt;

struct PortState {
    FarPtr vector;
    uint8_t mask, interrupt_enable, modem_control, line_control;
    bool operator==(const PortState&) const = default;
};

PortState port_state(sim::Machine& pc)
{
    return {pc.vectors[irq3_vector], pc.pic.mask, pc.com(2).ier, pc.com(2).mcr, pc.com(2).lcr};
}

// COM2 as an interrupt-driven host leaves it with a caller on line: its
// driver in place and unmasked, received-data and transmit-ready interrupts
// enabled (the transmit-ready one already served, nothing left to send).
struct HostLine {
    HostLine() : pc(fresh_pc()), driver(pc, com2, irq3_vector)
    {
        pc.com(2).set_modem_control(host_modem_control);
        pc.com(2).ier = host_interrupts;
        pc.pic.mask &= ~irq3_bit;
        pc.files["NEWS.TXT"].bytes = "A\r\nB\r\n";
        pc.stdout_redirected = true;
        before = port_state(pc);
    }

    // What every run must leave: the port as the host had it, the
    // transmit-ready interrupt that writing its IER back raises served by its
    // own driver, nothing in service and nothing pending unserved.
    void expect_given_back(const Ending& ending, const std::string& context) const
    {
        EXPECT_EQ(ending.fault, "") << context;
        EXPECT_EQ(ending.status, 0) << context;
        EXPECT_EQ(port_state(pc), before) << context;
        EXPECT_EQ(driver.transmit_ready(), 1) << context;
        EXPECT_EQ(pc.pic.in_service, 0) << context;
        EXPECT_EQ(pc.pic.requests & irq3_bit, 0) << context;
        EXPECT_EQ(pc.com(2).identify(), uart::no_interrupt) << context;
    }

    sim::Machine& pc;
    HostDriver driver;
    PortState before;
};

TEST(HandOver, TheHostsDriverHearsTheInterruptItsSettingsRaise)
{
    HostLine host;
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    host.expect_given_back(ending, "");
    EXPECT_EQ(host.pc.com(2).transmitted(), "\r\nA\r\nB\r\n");
}

// Where the open and the close lie in the instruction stream of one run.
struct Windows {
    uint64_t open_begins = 0, open_ends = 0, close_begins = 0, run_ends = 0;
};

Windows find_windows()
{
    const auto symbols = read_symbols(symbols_path("SENDARO"));
    const uint16_t open = symbols.at("open_serial_port"), send = symbols.at("send_text"),
                   close = symbols.at("close_serial_port");
    HostLine host;
    Windows w;
    run_program("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
        cpu.before_instruction = [&](uint64_t count, FarPtr at) {
            if (at.segment != host.pc.program_segment) return;
            if (at.offset == open && w.open_begins == 0) w.open_begins = count;
            if (at.offset == send && w.open_ends == 0) w.open_ends = count;
            if (at.offset == close) w.close_begins = count;
            w.run_ends = count;
        };
    });
    return w;
}

// A byte from the caller at one instruction boundary after another, through
// the whole of the open and the close: exactly one handler takes it, the one
// the 8259 handed the interrupt to (ours while we own the port, the host's
// before and after), and nothing is lost.
TEST(HandOver, ACallersByteAtEveryBoundaryOfTheOpenAndTheCloseReachesTheOwner)
{
    const Windows w = find_windows();
    ASSERT_LT(w.open_begins, w.open_ends);
    ASSERT_LT(w.open_ends, w.close_begins);
    std::vector<uint64_t> boundaries;
    for (uint64_t k = w.open_begins; k <= w.open_ends; ++k) boundaries.push_back(k);
    for (uint64_t k = w.close_begins; k <= w.run_ends; ++k) boundaries.push_back(k);

    int taken_by_host = 0, taken_by_program = 0;
    for (uint64_t k : boundaries) {
        const std::string context = "byte arriving before instruction " + std::to_string(k);
        HostLine host;
        const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
            cpu.before_instruction = [&](uint64_t count, FarPtr) {
                if (count == k) host.pc.com(2).receive('Q');
            };
        });
        const std::vector<ByteTaken>& taken = ending.bytes_taken;
        host.expect_given_back(ending, context);
        ASSERT_EQ(taken.size(), 1u) << context;
        // The handler the 8259 last handed IRQ 3 to before the byte was read.
        const Delivery* serving = nullptr;
        for (const Delivery& d : ending.deliveries)
            if (d.vector == irq3_vector && d.at <= taken[0].at) serving = &d;
        ASSERT_NE(serving, nullptr) << context << ": read outside any interrupt";
        const bool host_owned = HostDriver::runs_at(serving->handler);
        EXPECT_EQ(HostDriver::runs_at(taken[0].by), host_owned) << context;
        (host_owned ? taken_by_host : taken_by_program) += 1;
    }
    // Both owners were met, so the sweep covered each side of the hand-over.
    RecordProperty("boundaries", static_cast<int>(boundaries.size()));
    EXPECT_GT(taken_by_host, 0);
    EXPECT_GT(taken_by_program, 0);
}

// COM4 shares IRQ 3 with COM2: what COM4 raises while SENDARO holds COM2 goes
// on to the handler that was there before, and SENDARO's own interrupts are
// served and acknowledged by its handler.
TEST(SharedLine, TheOtherPortsInterruptsReachThePreviousHandler)
{
    sim::Machine& pc = fresh_pc();
    HostDriver driver(pc, com4, irq3_vector);
    pc.com(4).set_modem_control(host_modem_control);
    pc.com(4).ier = uart::received_data_interrupt;
    pc.com(2).set_modem_control(uart::dtr | uart::rts);
    pc.pic.mask &= ~irq3_bit;
    std::string news;
    for (int i = 0; i < 20; ++i) news += "LINE " + std::to_string(i) + "\r\n";
    pc.files["NEWS.TXT"].bytes = news;
    pc.stdout_redirected = true;
    int sent = 0;
    pc.on_send = [&] {
        ++sent;
        if (sent == 20) pc.com(4).receive('4');
        if (sent == 40) pc.com(2).receive('2');
        if (sent == 60) pc.com(4).receive('X');
    };
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    const std::vector<ByteTaken>& taken = ending.bytes_taken;
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(driver.received(), 2);
    EXPECT_EQ(driver.last_byte(), 'X');
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[1].port, com2);
    EXPECT_EQ(taken[1].by.segment, pc.program_segment);  // SENDARO's own, drained by its handler
    EXPECT_EQ(pc.pic.in_service, 0);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + news);
}

// With nothing in the vector before SENDARO's handler, a foreign interrupt
// has nowhere to go on to: the handler acknowledges it itself.
TEST(SharedLine, AForeignInterruptWithNoPreviousHandlerIsAcknowledged)
{
    sim::Machine& pc = fresh_pc();
    pc.vectors[irq3_vector] = FarPtr{0, 0};
    pc.com(4).set_modem_control(host_modem_control);
    pc.com(4).ier = uart::received_data_interrupt;
    pc.files["NEWS.TXT"].bytes = "ONE\r\nTWO\r\n";
    pc.stdout_redirected = true;
    pc.on_send = [&] {
        if (pc.com(2).transmitted() == "\r\nONE") pc.com(4).receive('4');
    };
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.deliveries.size(), 1u);
    EXPECT_EQ(pc.pic.in_service, 0);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\nONE\r\nTWO\r\n");
    EXPECT_EQ(pc.vectors[irq3_vector], (FarPtr{0, 0}));
}

// DOS ends the program on a disk fault that it allows no other answer to:
// the critical-error handler gives the port back before DOS takes over,
// reaching what it gives back through CS whatever DOS left in DS and ES.
TEST(CriticalError, DosEndingTheProgramLeavesThePortAsFound)
{
    for (uint8_t dos_data : {0x00, 0xFF}) {
        const std::string context = "DOS's data " + std::to_string(dos_data);
        HostLine host;
        sim::File& news = host.pc.files["NEWS.TXT"];
        news.bytes = std::string(20000, 'x');
        news.read_fault_at = 10000;
        news.read_fault = dos::disk_fault::drive_not_ready;
        news.fault_allows_only_ending = true;
        const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { cpu.dos_data = dos_data; });
        EXPECT_TRUE(ending.by_critical_error) << context;
        host.expect_given_back(ending, context);
        EXPECT_EQ(host.pc.open_handles(), 0) << context;
    }
}

}  // namespace
