// The port's hand-over under interrupts, on SENDARO's machine code: a host
// whose own interrupt-driven driver serves COM2 lends the port to SENDARO
// and gets it back with nothing lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/uart_registers.h"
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
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
    host.expect_given_back(ending, "");
    EXPECT_EQ(host.pc.com(2).transmitted(), "\r\nA\r\nB\r\n");
}

// Where the open and the close lie in the instruction stream of one run.
struct Windows {
    uint64_t open_begins = 0, open_ends = 0, close_begins = 0, run_ends = 0;
};

template <typename Host>
Windows find_windows()
{
    const auto symbols = read_symbols(symbols_path("SENDARO"));
    const uint16_t open = symbols.at("open_serial_port"), send = symbols.at("send_text"),
                   close = symbols.at("close_serial_port");
    Host host;
    Windows w;
    run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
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
    const Windows w = find_windows<HostLine>();
    ASSERT_LT(w.open_begins, w.open_ends);
    ASSERT_LT(w.open_ends, w.close_begins);
    std::vector<uint64_t> boundaries;
    for (uint64_t k = w.open_begins; k <= w.open_ends; ++k) boundaries.push_back(k);
    for (uint64_t k = w.close_begins; k <= w.run_ends; ++k) boundaries.push_back(k);

    int taken_by_host = 0, taken_by_program = 0;
    for (uint64_t k : boundaries) {
        const std::string context = "byte arriving before instruction " + std::to_string(k);
        HostLine host;
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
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

// Host code that writes the port's settings from its own interrupt
// handlers: the host's driver, with nothing to send and its receive buffer
// full after one byte, drops RTS to hold the caller off; a spooler on
// IRQ 7, with nothing left to print, masks its printer's line in the 8259.
struct BusyHost : HostLine {
    BusyHost() : printer(pc)
    {
        pc.com(2).ier = uart::received_data_interrupt;
        driver.fills_after(1);
        printer.works_for(3);
        printer.masks_its_line_when_done();
        pc.pic.mask &= ~PrinterDriver::irq_bit;
        before = port_state(pc);
    }

    PrinterDriver printer;
};

struct HandlerWrite {
    const char* name;
    uint16_t segment;                      // where the handler that writes lies
    void (*make_it_run)(sim::Machine& pc);
    void (*write)(PortState& state);       // what it writes
};

const HandlerWrite handler_writes[] = {
    {"the host's driver drops RTS", HostDriver::segment, [](sim::Machine& pc) { pc.com(2).receive('Q'); },
     [](PortState& state) { state.modem_control &= ~uart::rts; }},
    {"a spooler masks its line", PrinterDriver::segment, [](sim::Machine& pc) { pc.pulse_line(PrinterDriver::irq); },
     [](PortState& state) { state.mask |= PrinterDriver::irq_bit; }},
};

// The handler's write at one boundary after another of the close: once
// the close has given the host's vector back, whatever the host's handlers
// write must stand, as if SENDARO had never run. The close holds interrupts
// off until all is given back; a close that let them in as soon as the
// vector was back would write its saved RTS and mask over the host's own
// write (on a PC: RTS up again while the host's buffer is full, so the
// caller's next bytes overrun it; the spooler's line open again with
// nothing to print).
TEST(HostWritesFromItsHandler, MadeAfterTheCloseGaveTheVectorBackStand)
{
    const Windows w = find_windows<HostLine>();
    for (const HandlerWrite& write : handler_writes) {
        int stood = 0;
        for (uint64_t k = w.close_begins; k <= w.run_ends; ++k) {
            const std::string context = std::string(write.name) + " before instruction " + std::to_string(k);
            BusyHost host;
            uint64_t given_back_at = UINT64_MAX;
            const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
                cpu.before_instruction = [&](uint64_t count, FarPtr) {
                    if (count == k) write.make_it_run(host.pc);
                    if (count >= w.close_begins && given_back_at == UINT64_MAX &&
                        cpu.vector(irq3_vector) == host.before.vector)
                        given_back_at = count;
                };
            });
            // Whether the handler that writes first ran with the host's vector back.
            const auto first = std::find_if(ending.deliveries.begin(), ending.deliveries.end(),
                                            [&](const Delivery& d) { return d.handler.segment == write.segment; });
            const bool given_back = first != ending.deliveries.end() && first->at >= given_back_at;
            PortState expected = host.before;
            if (given_back) write.write(expected);
            EXPECT_EQ(ending.fault, "") << context;
            EXPECT_EQ(port_state(host.pc), expected) << context;
            EXPECT_EQ(host.pc.pic.in_service, 0) << context;
            stood += given_back;
        }
        EXPECT_GT(stood, 0) << write.name;
    }
    RecordProperty("boundaries", static_cast<int>(w.run_ends - w.close_begins + 1));
}

// The spooler's mask write at one boundary after another of the open: the
// open reads the mask and writes it back with its own line unmasked, with
// interrupts held off between, so that the spooler's write comes before the
// read or after the write, and stands while SENDARO sends. An open that let
// interrupts in would write the mask it read over the spooler's (on a PC:
// the printer's line open again with nothing to print, for the whole relay).
TEST(HostWritesFromItsHandler, MadeDuringTheOpenStandsWhileSending)
{
    const Windows w = find_windows<HostLine>();
    for (uint64_t k = w.open_begins; k <= w.open_ends; ++k) {
        const std::string context = "the spooler's interrupt before instruction " + std::to_string(k);
        BusyHost host;
        std::vector<uint8_t> masks_while_sending;
        host.pc.on_send = [&] { masks_while_sending.push_back(host.pc.pic.mask); };
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
            cpu.before_instruction = [&](uint64_t count, FarPtr) {
                if (count == k) host.pc.pulse_line(PrinterDriver::irq);
            };
        });
        EXPECT_EQ(ending.fault, "") << context;
        EXPECT_EQ(host.printer.calls(), 1) << context;
        const std::string on_line = "\r\nA\r\nB\r\n";
        const uint8_t claimed = (host.before.mask & ~irq3_bit) | PrinterDriver::irq_bit;
        EXPECT_EQ(masks_while_sending, std::vector<uint8_t>(on_line.size(), claimed)) << context;
        EXPECT_EQ(host.pc.com(2).transmitted(), on_line) << context;
    }
    RecordProperty("boundaries", static_cast<int>(w.open_ends - w.open_begins + 1));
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
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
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

// COM2 lent to SENDARO while the host's own driver keeps serving COM4 on
// the same line, IRQ 3: the driver is the handler SENDARO's chains to.
struct SharedHost {
    SharedHost() : pc(fresh_pc()), driver(pc, com4, irq3_vector)
    {
        pc.com(4).set_modem_control(host_modem_control);
        pc.com(4).ier = uart::received_data_interrupt;
        pc.com(2).set_modem_control(uart::dtr | uart::rts);
        pc.pic.mask &= ~irq3_bit;
        pc.files["NEWS.TXT"].bytes = news;
        pc.stdout_redirected = true;
    }

    static constexpr const char* news = "AB\r\nC\r\n";
    sim::Machine& pc;
    HostDriver driver;
};

// COM4's byte at one instruction boundary after another, from the end of
// the open to the close, through SENDARO's own code and the DOS calls it
// makes (the open and the close hold interrupts off, so that their bytes
// wait for the same handler):
// SENDARO's handler finds nothing of its own and goes on to the host's
// driver, which takes the byte; the interrupted code, whatever it held,
// gets every register back (the CPU checks that at each return), and the
// relay runs as without the interrupt.
TEST(SharedLine, TheOtherPortsByteAtEveryBoundaryReachesTheHostsDriver)
{
    const Windows w = find_windows<SharedHost>();
    ASSERT_LT(w.open_ends, w.close_begins);
    int ax_differs_from_dx = 0;
    for (uint64_t k = w.open_ends; k <= w.close_begins; ++k) {
        const std::string context = "COM4's byte arriving before instruction " + std::to_string(k);
        SharedHost host;
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
            cpu.before_instruction = [&](uint64_t count, FarPtr) {
                if (count == k) host.pc.com(4).receive('4');
            };
        });
        ASSERT_EQ(ending.fault, "") << context;
        EXPECT_EQ(ending.status, 0) << context;
        EXPECT_EQ(host.pc.com(2).transmitted(), std::string("\r\n") + SharedHost::news) << context;
        EXPECT_EQ(host.pc.stdout_text, SharedHost::news) << context;
        EXPECT_EQ(host.driver.received(), 1) << context;
        EXPECT_EQ(host.driver.last_byte(), '4') << context;
        EXPECT_EQ(host.pc.pic.in_service, 0) << context;
        ASSERT_EQ(ending.deliveries.size(), 1u) << context;
        ax_differs_from_dx += ending.deliveries[0].ax != ending.deliveries[0].dx;
    }
    // A handler that gave AX and DX back exchanged was met where they differ.
    RecordProperty("boundaries", static_cast<int>(w.close_begins - w.open_ends + 1));
    EXPECT_GT(ax_differs_from_dx, 0);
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
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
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
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { cpu.dos_data = dos_data; });
        EXPECT_TRUE(ending.by_critical_error) << context;
        host.expect_given_back(ending, context);
        EXPECT_EQ(host.pc.open_handles(), 0) << context;
    }
}


// The open sets DTR, RTS and OUT2 in the host's modem control and keeps its
// other bits, OUT1 and loopback among them, all the while SENDARO sends;
// the close, or the critical-error handler when DOS ends the program, gives
// back exactly what the host had.
TEST(HandOver, KeepsTheHostsOtherModemControlBits)
{
    constexpr uint8_t loopback = 0x10;
    constexpr uint8_t claimed = uart::dtr | uart::rts | uart::out2;
    const uint8_t host_values[] = {0x00, uart::dtr | uart::rts, uart::out1, uart::out1 | uart::out2, loopback,
                                   uart::dtr | uart::out1 | loopback, 0x1F};
    for (const bool dos_ends_it : {false, true}) {
        for (const uint8_t host_bits : host_values) {
            const std::string context = std::string(dos_ends_it ? "DOS ending the program" : "the relay done") +
                                        ", host's modem control " + std::to_string(host_bits);
            sim::Machine& pc = fresh_pc();
            pc.com(2).set_modem_control(host_bits);
            sim::File& news = pc.files["NEWS.TXT"];
            news.bytes = "A\r\nB\r\n";
            if (dos_ends_it) {
                news.bytes = std::string(10000, 'x') + "\r\n" + std::string(10000, 'y');
                news.read_fault_at = 10000;
                news.read_fault = dos::disk_fault::drive_not_ready;
                news.fault_allows_only_ending = true;
            }
            pc.stdout_redirected = true;
            std::vector<uint8_t> while_sending;
            pc.on_send = [&] { while_sending.push_back(pc.com(2).mcr); };
            const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
            EXPECT_EQ(ending.fault, "") << context;
            EXPECT_EQ(ending.by_critical_error, dos_ends_it) << context;
            ASSERT_FALSE(while_sending.empty()) << context;
            EXPECT_EQ(while_sending, std::vector<uint8_t>(while_sending.size(), host_bits | claimed)) << context;
            EXPECT_EQ(pc.com(2).mcr, host_bits) << context;
        }
    }
}

}  // namespace
