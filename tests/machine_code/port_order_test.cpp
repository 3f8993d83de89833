// The order of SENDARO's own port accesses, on its machine code: the open,
// the send loop, the receive handler, and the give-back from the close and
// from the critical-error handler. Each check is a rule with its reason
// (the vector is in place before anything lets the UART's interrupt
// through; the hand-over and the give-back run with interrupts held off;
// the handler ends the interrupt last, once its UART has nothing pending),
// not a list of accesses, so that a harmless reordering still passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "pc/pic_registers.h"
#include "pc/uart_registers.h"
#include "tests/case_name.h"
#include "tests/machine_code/call_watch.h"
#include "tests/machine_code/engine.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;
using sim::Access;

constexpr uint16_t com2 = 0x2F8;
constexpr uint8_t irq3_vector = 0x0B, irq3_bit = 0x08;
// The host leaves COM2 with OUT1 set and its transmit-ready interrupt on,
// so that what the open keeps and what it changes show.
constexpr uint8_t host_modem_control = uart::dtr | uart::out1,
                  host_interrupts = uart::received_data_interrupt | uart::holding_empty_interrupt;

// A port access and what stood around it.
struct Seen {
    Access access;
    std::string routine;  // the program's routine that made it, "" for other code
    bool interrupts_on;
    FarPtr irq3_handler;    // the vector as it stood
    uint64_t at;            // the instruction count
    int handler_call = -1;  // which of the deliveries to the receive handler it belongs to, if it does
};

bool is(const Seen& seen, Access::Kind kind, uint16_t port)
{
    return seen.access.kind == kind && seen.access.port == port;
}

std::vector<Seen> made_by(const std::vector<Seen>& seen, const std::string& routine)
{
    std::vector<Seen> made;
    for (const Seen& s : seen)
        if (s.routine == routine) made.push_back(s);
    return made;
}

// One run of SENDARO with every port access recorded, the give-back's calls
// watched, a caller's byte arriving as the first line is sent and a byte for
// COM4, which shares IRQ 3, as the second is.
struct RecordedRun {
    std::vector<Seen> seen;
    std::vector<Call> give_backs;
    FarPtr host_vector;
    Ending ending;
};

RecordedRun run_recorded(sim::Machine& pc)
{
    const auto symbols = read_symbols(symbols_path("SENDARO"));
    std::map<uint16_t, std::string> routines;
    for (const auto& [name, address] : symbols) routines[address] = name;
    const FarPtr handler{symbols.at("receive_handler"), pc.program_segment};
    const uint16_t send = symbols.at("send_text");
    RecordedRun run;
    run.host_vector = pc.vectors[irq3_vector];
    CallWatch give_back(symbols.at("give_guarded_port_back"), 2);
    int sends = 0;
    run.ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
        cpu.before_instruction = [&](uint64_t, FarPtr at) {
            if (at.segment != pc.program_segment) return;
            give_back.before(cpu, at.offset);
            if (at.offset == send && ++sends <= 2) pc.com(sends == 1 ? 2 : 4).receive('Q');
        };
        cpu.on_port_access = [&](const Access& access, FarPtr by) {
            Seen seen{access, "", (cpu.segments_and_flags().flags & interrupt_flag) != 0, cpu.vector(irq3_vector),
                      cpu.executed()};
            if (by.segment == pc.program_segment && by.offset >= routines.begin()->first)
                seen.routine = std::prev(routines.upper_bound(by.offset))->second;
            run.seen.push_back(seen);
        };
    });
    run.give_backs = give_back.calls();
    // The handler's accesses by the delivery they serve: the last one to it before them.
    for (Seen& seen : run.seen) {
        if (seen.routine != "receive_handler") continue;
        for (size_t d = 0; d < run.ending.deliveries.size(); ++d)
            if (run.ending.deliveries[d].handler == handler && run.ending.deliveries[d].at <= seen.at)
                seen.handler_call = static_cast<int>(d);
    }
    return run;
}

// The open takes the port over with interrupts held off and its handler in
// place before the UART's interrupt can reach the CPU: before OUT2 gates it
// onto the line, before the 8259 lets the line through, before the UART
// raises it. Each setting is read, to be given back, before it changes, and
// modem control keeps the host's bits; once received-data interrupts alone
// are on, a read of each of the UART's registers clears what it had pending.
void expect_open_by_the_rules(const RecordedRun& run)
{
    const std::vector<Seen> open = made_by(run.seen, "open_serial_port");
    ASSERT_FALSE(open.empty());
    const uint16_t settings[] = {pic::mask, com2 + uart::modem_control, com2 + uart::interrupt_enable};
    for (uint16_t port : settings) {
        const auto first =
            std::find_if(open.begin(), open.end(), [port](const Seen& s) { return s.access.port == port; });
        ASSERT_NE(first, open.end()) << std::hex << port;
        EXPECT_EQ(first->access.kind, Access::in) << "changed before it was read: " << std::hex << port;
    }
    size_t enabled_at = open.size();
    int ends_of_interrupt = 0;
    for (size_t i = 0; i < open.size(); ++i) {
        const Seen& s = open[i];
        if (s.access.kind != Access::out) continue;
        EXPECT_FALSE(s.interrupts_on) << "a write of the hand-over with interrupts on, to " << std::hex
                                      << s.access.port;
        const bool lets_through = (is(s, Access::out, pic::mask) && !(s.access.value & irq3_bit)) ||
                                  (is(s, Access::out, com2 + uart::modem_control) && (s.access.value & uart::out2)) ||
                                  (is(s, Access::out, com2 + uart::interrupt_enable) && s.access.value != 0);
        if (lets_through)
            EXPECT_FALSE(s.irq3_handler == run.host_vector) << "before the vector, " << std::hex << s.access.port;
        if (is(s, Access::out, com2 + uart::modem_control))
            EXPECT_EQ(s.access.value, host_modem_control | uart::dtr | uart::rts | uart::out2);
        if (is(s, Access::out, com2 + uart::interrupt_enable)) {
            EXPECT_EQ(s.access.value, uart::received_data_interrupt);
            enabled_at = std::min(enabled_at, i);
        }
        ends_of_interrupt += is(s, Access::out, pic::command);
    }
    EXPECT_EQ(ends_of_interrupt, 1);
    for (uint8_t offset : {uart::data, uart::interrupt_id, uart::line_status, uart::modem_status}) {
        const bool read_after = std::any_of(open.begin() + std::min(enabled_at, open.size()), open.end(),
                                            [offset](const Seen& s) { return is(s, Access::in, com2 + offset); });
        EXPECT_TRUE(read_after) << "register " << int(offset) << " not read once the interrupt is enabled";
    }
}

// The give-back writes each setting back once, all with interrupts held
// off, and hands its caller the interrupt flag as it had it: on after the
// close, off in the critical-error handler.
void expect_give_back_by_the_rules(const RecordedRun& run)
{
    const std::vector<Seen> give_back = made_by(run.seen, "give_guarded_port_back");
    for (uint16_t port : {pic::mask, uint16_t(com2 + uart::interrupt_enable), uint16_t(com2 + uart::modem_control)})
        EXPECT_EQ(std::count_if(give_back.begin(), give_back.end(),
                                [port](const Seen& s) { return is(s, Access::out, port); }),
                  1)
            << std::hex << port;
    for (const Seen& s : give_back)
        EXPECT_FALSE(s.interrupts_on) << "given back with interrupts on: " << std::hex << s.access.port;
    ASSERT_EQ(run.give_backs.size(), 1u);
    const Call& call = run.give_backs[0];
    ASSERT_TRUE(call.at_return.has_value());
    EXPECT_EQ(call.at_return->flags & interrupt_flag, call.at_call.flags & interrupt_flag);
}

// The send loop writes each character only once it has seen, since the
// character before, carrier detect up and the holding register empty.
void expect_sends_by_the_rules(const RecordedRun& run)
{
    bool carrier_seen = false, room_seen = false;
    for (const Seen& s : made_by(run.seen, "send_text")) {
        if (is(s, Access::in, com2 + uart::modem_status)) carrier_seen = s.access.value & uart::carrier;
        if (is(s, Access::in, com2 + uart::line_status)) room_seen = s.access.value & uart::holding_empty;
        if (!is(s, Access::out, com2 + uart::data)) continue;
        EXPECT_TRUE(carrier_seen && room_seen) << "a character written unchecked: " << s.access.value;
        carrier_seen = room_seen = false;
    }
}

// Each call of the receive handler: an interrupt its UART did not raise
// goes on untouched; else it takes each byte only when line status says
// one is there, and its one write, the end of interrupt, comes last, once
// its UART identifies nothing pending. It touches no other port.
void expect_handler_by_the_rules(const RecordedRun& run, int& own, int& not_own)
{
    std::map<int, std::vector<Seen>> calls;
    for (const Seen& s : run.seen)
        if (s.handler_call >= 0) calls[s.handler_call].push_back(s);
    for (const auto& [number, call] : calls) {
        SCOPED_TRACE("the receive handler's call " + std::to_string(number));
        ASSERT_TRUE(is(call.front(), Access::in, com2 + uart::interrupt_id));
        for (size_t i = 0; i < call.size(); ++i) {
            const Seen& s = call[i];
            EXPECT_TRUE((s.access.port >= com2 && s.access.port < com2 + 8) || is(s, Access::out, pic::command))
                << std::hex << s.access.port;
            if (is(s, Access::in, com2 + uart::data))
                EXPECT_TRUE(i > 0 && is(call[i - 1], Access::in, com2 + uart::line_status) &&
                            (call[i - 1].access.value & uart::data_ready));
        }
        const auto writes =
            std::count_if(call.begin(), call.end(), [](const Seen& s) { return s.access.kind == Access::out; });
        if (call.front().access.value & uart::no_interrupt) {
            ++not_own;
            EXPECT_EQ(writes, 0);
            continue;
        }
        ++own;
        EXPECT_EQ(writes, 1);
        ASSERT_GE(call.size(), 2u);
        EXPECT_EQ(call.back().access, (Access{Access::out, pic::command, pic::end_of_interrupt}));
        const Seen& before_end = call[call.size() - 2];
        EXPECT_TRUE(is(before_end, Access::in, com2 + uart::interrupt_id) &&
                    (before_end.access.value & uart::no_interrupt));
    }
}

struct OrderCase {
    const char* name;
    std::function<void(sim::Machine&)> arrange;
};

// The file's first read meets a lasting disk fault.
void fault_on_the_first_read(sim::Machine& pc, bool allows_only_ending)
{
    sim::File& news = pc.files["NEWS.TXT"];
    news.bytes = "A\r\nB\r\n";
    news.read_fault_at = 0;
    news.read_fault = dos::disk_fault::drive_not_ready;
    news.fault_allows_only_ending = allows_only_ending;
}

const OrderCase order_cases[] = {
    {"a whole relay", [](sim::Machine& pc) { pc.files["NEWS.TXT"].bytes = "A\r\nB\r\nC\r\n"; }},
    {"a disk fault reported", [](sim::Machine& pc) { fault_on_the_first_read(pc, false); }},
    // The critical-error handler gives the port back before DOS ends the program.
    {"a disk fault that DOS lets only end the program", [](sim::Machine& pc) { fault_on_the_first_read(pc, true); }},
};

class PortOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(PortOrder, FollowsTheRules)
{
    sim::Machine& pc = fresh_pc();
    pc.stdout_redirected = true;
    // COM4 shares IRQ 3 and has its interrupt on: its byte comes to our handler, not ours to take.
    pc.com(4).set_modem_control(uart::out2);
    pc.com(4).ier = uart::received_data_interrupt;
    pc.com(2).set_modem_control(host_modem_control);
    pc.com(2).ier = host_interrupts;
    GetParam().arrange(pc);
    const RecordedRun run = run_recorded(pc);
    EXPECT_EQ(run.ending.fault, "");
    expect_open_by_the_rules(run);
    expect_give_back_by_the_rules(run);
    expect_sends_by_the_rules(run);
    for (const Seen& s : run.seen) EXPECT_NE(s.access.port, com2 + uart::line_control) << "line control touched";
    int own = 0, not_own = 0;
    expect_handler_by_the_rules(run, own, not_own);
    if (pc.com(2).transmitted().size() > 2) {  // lines were sent, with the bytes arriving meanwhile
        EXPECT_GE(own, 1);
        EXPECT_GE(not_own, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PortOrder, testing::ValuesIn(order_cases), NamedAfterCase());

}  // namespace
