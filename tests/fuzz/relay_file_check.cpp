// SENDARO relaying a file: the file's bytes, the pieces DOS reads it in, a
// fault at its open or at a read, the host's port settings and its UART's
// state, the carrier falling and rising and the caller typing under the
// relay, all from the input. The caller's bytes, the console's lines, the
// report and the port given back must be what the rules make of them
// (relay_file_model.h), and none of the caller's bytes stay in the UART.
#include "tests/fuzz/relay_file_check.h"

#include <string>
#include <vector>

#include "pc/com_ports.h"
#include "tests/fuzz/relay_file_model.h"
#include "tests/fuzz/relay_oracle.h"

namespace {

using namespace fuzz;

const char* const file_name = "NEWS.TXT";

// What the host left on the port before it ran the relay.
struct HostPort {
    char digit;  // the port field of the command line
    uint8_t modem_control, interrupt_enable, mask;
    FarPtr vector;
};

// What the host's driver left in the UART, beyond the registers it set.
struct HostUart {
    uint8_t fifo_control = 0;          // written to the chip, as a driver writes it
    bool interrupt_enable_written = false;  // through the register: a transmit interrupt then stands
    bool modem_delta = false;          // DSR moved and nobody read modem status since
    std::string held;                  // the caller's bytes still in the receive buffer
};

// The caller's bytes reaching the UART: a burst, or a break.
struct Arrival {
    size_t read;  // the port's register read before which it arrives
    bool is_break;
    std::string bytes;
};

struct Run {
    HostPort host;
    HostUart uart;
    FileScenario file;
    std::vector<size_t> carrier_flips;  // the port's register reads before which carrier changes
    std::vector<Arrival> arrivals;
};

// The digits that name COM1 to COM4, and two that name no port.
int port_of(char digit) { return digit >= '1' && digit <= '4' ? digit - '0' : 0; }

HostPort decode_host(Input& input)
{
    static const char digits[] = {'2', '1', '3', '4', '0', '7'};
    HostPort host;
    host.digit = digits[input.byte() % sizeof digits];
    host.modem_control = input.byte() & 0x1F;
    host.interrupt_enable = input.byte() & 0x0F;
    host.mask = input.byte();
    // 0: no handler of the host's. Else one in upper memory clear of the
    // video BIOS at C000h.
    const uint8_t handler = input.byte();
    host.vector = handler ? FarPtr{static_cast<uint16_t>(handler * 0x10), 0xD000} : FarPtr{0, 0};
    return host;
}

template <size_t N>
Fault decode_fault(uint8_t byte, const uint16_t (&dos_errors)[N])
{
    static const uint16_t disk_faults[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x07, 0x08, 0x0B, 0x0C, 0x0D, 0x0E};
    Fault fault;
    const unsigned choice = byte % 5;  // none, then each kind once and for good
    const unsigned code = byte / 5;
    if (choice == 0) return fault;
    fault.once = choice % 2 == 1;
    fault.kind = choice <= 2 ? Fault::dos_error : Fault::disk_fault;
    fault.code = fault.kind == Fault::dos_error ? dos_errors[code % N] : disk_faults[code % std::size(disk_faults)];
    return fault;
}

// Read limits from 1 to 128 bytes, or whole multiples of 64 up to a block.
uint16_t read_limit(uint8_t byte) { return byte < 128 ? byte + 1 : (byte - 127) * 64; }

// Up to sixteen limits, taken in turn by the reads after each open.
std::vector<uint16_t> decode_limit_pattern(Input& input)
{
    std::vector<uint16_t> pattern(1 + input.byte() % 16);
    uint8_t bytes[16];
    for (uint8_t& byte : bytes) byte = input.byte();
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = read_limit(bytes[i]);
    return pattern;
}

std::vector<uint16_t> repeated(const std::vector<uint16_t>& pattern, size_t count)
{
    std::vector<uint16_t> limits(count);
    for (size_t i = 0; i < count; ++i) limits[i] = pattern[i % pattern.size()];
    return limits;
}

// Up to eight events, each some of the port's register reads after the
// last: decode_one makes the event at a read from the bytes it reads.
template <typename Event, typename Decode>
std::vector<Event> decode_events(Input& input, Decode decode_one)
{
    const size_t count = input.byte() % 9;
    std::vector<Event> events;
    size_t read = 0;
    for (size_t i = 0; i < 8; ++i) {
        read += input.word();
        const Event event = decode_one(read, input);
        if (i < count) events.push_back(event);
    }
    return events;
}

// Changes of carrier.
std::vector<size_t> decode_flips(Input& input)
{
    return decode_events<size_t>(input, [](size_t read, Input&) { return read; });
}

// A burst's bytes, varied so that no value is the caller's only one.
std::string burst(uint8_t seed, size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(seed + 37 * i);
    return bytes;
}

HostUart decode_host_uart(Input& input)
{
    HostUart uart;
    uart.fifo_control = input.byte();
    const uint8_t pending = input.byte();
    uart.interrupt_enable_written = pending & 0x10;
    uart.modem_delta = pending & 0x20;
    uart.held = burst(pending, pending & 0x0F);
    return uart;
}

// Arrivals of the caller's bytes: a short burst, one byte, a break, or a
// burst longer than the FIFO.
std::vector<Arrival> decode_arrivals(Input& input)
{
    return decode_events<Arrival>(input, [](size_t read, Input& bytes) {
        const uint8_t kind = bytes.byte();
        const size_t lengths[] = {1u + kind / 4 % 16, 1, 0, 17u + kind / 4 % 16};
        return Arrival{read, kind % 4 == 2, burst(kind, lengths[kind % 4])};
    });
}

// One byte of the file repeated many times over, for the long lines and
// files that a short input cannot hold.
std::string stretched(std::string bytes, uint16_t copies, uint16_t at)
{
    if (bytes.empty()) return bytes;
    const size_t position = at % bytes.size();
    return bytes.insert(position, copies, bytes[position]);
}

Run decode(Input& input)
{
    using namespace dos::error;
    constexpr uint16_t invalid_function = 1;
    static const uint16_t open_errors[] = {file_not_found, path_not_found, too_many_open_files, access_denied,
                                           invalid_drive, sharing_violation, lock_violation, invalid_function};
    static const uint16_t read_errors[] = {access_denied, invalid_handle, sharing_violation, lock_violation,
                                           invalid_function};
    Run run;
    run.host = decode_host(input);
    FileScenario& file = run.file;
    file.open_fault = decode_fault(input.byte(), open_errors);
    file.read_fault = decode_fault(input.byte(), read_errors);
    const uint16_t fault_offset = input.word();
    const uint8_t flags = input.byte();
    file.dos_ends_on_disk_fault = flags & 1;
    const uint16_t copies = input.word();  // used when flags say so, so that few runs are long
    const uint16_t stretch_at = input.word();
    run.carrier_flips = decode_flips(input);
    const std::vector<uint16_t> limits = decode_limit_pattern(input);
    if (flags & 4) {
        run.uart = decode_host_uart(input);
        run.arrivals = decode_arrivals(input);
    }
    file.bytes = stretched(input.rest(), flags & 2 ? copies : 0, stretch_at);
    file.read_fault_offset = fault_offset % (file.bytes.size() + 16);
    // Every read but the last gives a byte at least.
    file.read_limits = repeated(limits, file.bytes.size() + 2);
    return run;
}

void arrange(sim::Machine& pc, const Run& run)
{
    sim::File& file = pc.files[file_name];
    file.bytes = run.file.bytes;
    file.read_limits = run.file.read_limits;
    file.fault_allows_only_ending = run.file.dos_ends_on_disk_fault;
    const Fault& open = run.file.open_fault;
    if (open.kind == Fault::dos_error) (open.once ? file.open_error_once : file.open_error) = open.code;
    if (open.kind == Fault::disk_fault) (open.once ? file.open_disk_fault_once : file.open_disk_fault) = open.code;
    const Fault& read = run.file.read_fault;
    if (read.kind != Fault::none) {
        file.read_fault_at = run.file.read_fault_offset;
        (read.kind == Fault::dos_error ? file.read_error : file.read_fault) = read.code;
        file.read_fault_once = read.once;
    }
    // The host's settings go on the port the relay takes, or on COM2 when it takes none.
    const int port = port_of(run.host.digit) ? port_of(run.host.digit) : 2;
    sim::Uart& uart = pc.com(port);
    uart.set_modem_control(run.host.modem_control);
    uart.write(uart::fifo_control, run.uart.fifo_control);
    if (run.uart.interrupt_enable_written)
        uart.write(uart::interrupt_enable, run.host.interrupt_enable);
    else
        uart.ier = run.host.interrupt_enable;
    if (run.uart.modem_delta) uart.set_modem_lines(uart.msr ^ uart::dsr);
    // A host with no handler of its own keeps the line masked, as on a PC
    // that works: an interrupt there would run whatever lies at 0000:0000.
    const int irq = port % 2 ? 4 : 3;
    const uint8_t unserved = run.host.vector == FarPtr{0, 0} ? 1 << irq : 0;
    pc.pic.mask = run.host.mask | unserved;
    pc.vectors[sim::Pic8259::first_vector + irq] = run.host.vector;
    if (!run.uart.held.empty()) uart.receive(run.uart.held);
}

// What the relay met and did along the way.
struct Observed {
    std::vector<bool> carrier_tests;  // carrier detect as each modem status read found it
    struct Write {
        size_t end;   // where in the console output it ends
        size_t sent;  // how many bytes the caller had by then
    };
    std::vector<Write> writes;
};

// The carrier tests are the program's reads of modem status; its receive
// handler reads it too, with its line in service at the 8259.
void observe(sim::Machine& pc, int port, const Run& run, Observed& seen)
{
    pc.on_stdout = [&pc, port, &seen](const std::string&) {
        const size_t sent = port ? pc.com(port).transmitted().size() : 0;
        seen.writes.push_back({pc.stdout_text.size(), sent});
    };
    if (!port) return;
    sim::Uart& uart = pc.com(port);
    const uint8_t line = 1 << com_port(port)->irq;
    uart.before_read = [&pc, &uart, &run, &seen, line, reads = size_t{0}](uint8_t offset) mutable {
        const size_t read = reads++;
        const bool by_handler = pc.pic.in_service & line;
        for (size_t flip : run.carrier_flips)
            if (flip == read) uart.set_carrier(!(uart.msr & uart::carrier));
        for (const Arrival& arrival : run.arrivals) {
            if (arrival.read != read) continue;
            if (arrival.is_break)
                uart.receive_break();
            else
                uart.receive(arrival.bytes);
        }
        if (offset == uart::modem_status && !by_handler) seen.carrier_tests.push_back(uart.msr & uart::carrier);
    };
}

// The caller's bytes: a text goes out while each of its characters finds
// carrier detect high, and stops at the first that does not. The open's
// own read of modem status comes first; then one test before each character.
std::string caller_bytes(const RelayOutcome& outcome, const std::vector<bool>& tests, std::vector<size_t>& sent_after)
{
    std::string bytes;
    size_t test = 1;
    for (const std::string& text : outcome.texts) {
        for (char c : text) {
            const bool up = test < tests.size() && tests[test];
            ++test;
            if (!up) break;
            bytes += c;
        }
        sent_after.push_back(bytes.size());
    }
    expect_equal("the carrier tests", tests.size(), test);
    return bytes;
}

// Each line is shown once it has gone to the caller, the report after all:
// a write to the console may gather several lines, and by then the caller
// has had the last of them.
void expect_shown_after_sent(const RelayOutcome& outcome, const Observed& seen, const std::vector<size_t>& sent_after)
{
    size_t line = 0, line_start = 0;
    for (const Observed::Write& write : seen.writes) {
        while (line < outcome.lines.size() && write.end > line_start + outcome.lines[line].text.size() + 2)
            line_start += outcome.lines[line++].text.size() + 2;
        const size_t handed_over = line < outcome.lines.size() ? sent_after[outcome.lines[line].texts_sent - 1]
                                                               : (sent_after.empty() ? 0 : sent_after.back());
        expect("each line written to the console has gone to the caller", write.sent >= handed_over);
    }
}

void expect_console(const sim::Machine& pc, const RelayOutcome& outcome)
{
    std::string lines;
    for (const ShownLine& line : outcome.lines) lines += line.text + line_end;
    const std::string& shown = pc.stdout_text;
    expect_equal("the console's lines", shown.substr(0, lines.size()), lines);
    if (outcome.report_message.empty())
        expect_equal("the console after the lines", shown.substr(lines.size()), "");
    else
        expect_report(shown, lines.size(), outcome.report_message, outcome.report_step);
}

}  // namespace

namespace fuzz {

void check_relay_file(const uint8_t* data, size_t size, const ProgramRun& run_program)
{
    Input input(data, size);
    const Run run = decode(input);
    const RelayOutcome outcome = relay_model(run.file);
    const int port = port_of(run.host.digit);

    sim::Machine& pc = sim::pc();
    pc.reset();
    arrange(pc, run);
    Observed seen;
    observe(pc, port, run, seen);
    run_relay(pc, std::string(1, run.host.digit) + ",3," + file_name, run_program);

    expect_console(pc, outcome);
    std::vector<size_t> sent_after;
    if (port) {
        expect_equal("the caller's bytes", pc.com(port).transmitted(), caller_bytes(outcome, seen.carrier_tests, sent_after));
        // Whatever the caller typed while the relay held the port was its to take.
        expect_equal("the caller's bytes left in the UART", pc.com(port).held_bytes(), "");
    } else {
        expect("no port was touched", pc.accesses.empty());
        sent_after.assign(outcome.texts.size(), 0);
    }
    expect_shown_after_sent(outcome, seen, sent_after);
}

}  // namespace fuzz
