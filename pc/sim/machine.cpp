// The simulated PC: the port map, the 8259 and the power-on state.
#include "pc/sim/machine.h"

#include <stdexcept>

#include "pc/com_ports.h"
#include "pc/pic_registers.h"

// Everything the program code and the platform code it shares keep (the
// open port, the open file, the screen's colours...), which the link gathers
// between these two symbols (cmake/program_state.ld).
extern "C" char program_state_start[], program_state_end[];

namespace sim {

namespace {

// As the host left each port: DTR and RTS up, 8N1 at 38400 bps, a caller on
// line (CTS, DSR and carrier up).
void power_on(Uart& uart)
{
    uart.mcr = uart::dtr | uart::rts;
    uart.lcr = uart::eight_none_one;
    uart.set_divisor(3);
    uart.msr = uart::cts | uart::dsr | uart::carrier;
}

// Byte by byte through volatile: AddressSanitizer keeps red zones between
// those globals, and would report a memcpy across them.
[[gnu::no_sanitize_address]] void copy_bytes(const volatile char* from, volatile char* to, size_t count)
{
    for (size_t i = 0; i < count; ++i) to[i] = from[i];
}

// On DOS every run starts with the program's data as its image holds it and
// the rest zeroed, so no record outlives the run that made it. Here the
// first reset, before any run, keeps that data, and every reset puts it back.
void give_programs_their_data_afresh()
{
    const size_t size = program_state_end - program_state_start;
    static const std::vector<char> as_loaded = [size] {
        std::vector<char> copy(size);
        copy_bytes(program_state_start, copy.data(), size);
        return copy;
    }();
    copy_bytes(as_loaded.data(), program_state_start, size);
}

}  // namespace

Machine& pc()
{
    static Machine& machine = [] () -> Machine& {
        static Machine fresh;
        fresh.reset();
        return fresh;
    }();
    return machine;
}

void Machine::reset()
{
    *this = Machine();
    for (int i = 0; i < 4; ++i) {
        uarts_[i] = Uart(com_ports[i].base);
        wire(uarts_[i]);
        power_on(uarts_[i]);
    }
    // BIOS vectors for every interrupt, distinct so that a swap shows.
    for (int n = 0; n < 256; ++n) vectors[n] = FarPtr{static_cast<uint16_t>(0xE000 + 4 * n), 0xF000};
    set_columns(80);
    set_rows(25);
    set_monochrome(false);
    give_programs_their_data_afresh();
}

// Each UART's interrupt line goes to the 8259 (line_level samples it); what
// the chip does by itself, between accesses, is sampled when it signals it.
void Machine::wire(Uart& uart)
{
    uart.line_changed = [this] { raise_pending_interrupts(); };
    uart.byte_sent = [this] {
        if (on_send) on_send();
    };
}

Uart& Machine::com(int number)
{
    if (number < 1 || number > 4) throw std::out_of_range("COM ports are 1 to 4");
    return uarts_[number - 1];
}

Uart* Machine::uart_at(uint16_t port)
{
    for (Uart& uart : uarts_)
        if (port >= uart.base() && port < uart.base() + 8) return &uart;
    return nullptr;
}

int Machine::irq_of(const Uart& uart) const { return com_ports[&uart - uarts_].irq; }

uint8_t Machine::in8(uint16_t port)
{
    const uint8_t value = handler_in(port);
    accesses.push_back({Access::in, port, value});
    raise_pending_interrupts();
    return value;
}

void Machine::out8(uint16_t port, uint8_t value)
{
    accesses.push_back({Access::out, port, value});
    handler_out(port, value);
    raise_pending_interrupts();
}

// The port map itself, shared by the program and the handler model.
uint8_t Machine::handler_in(uint16_t port)
{
    if (Uart* uart = uart_at(port)) return uart->read(port - uart->base());
    if (port == pic::mask) return pic.mask;
    if (port == pic::command) return pic.requests;
    return 0xFF;  // nothing answers: the bus floats high
}

void Machine::handler_out(uint16_t port, uint8_t value)
{
    if (Uart* uart = uart_at(port))
        uart->write(port - uart->base(), value);
    else if (port == pic::mask)
        pic.mask = value;
    else if (port == pic::command)
        pic.command(value);
}

bool Machine::line_level(int irq) const
{
    for (const Uart& uart : uarts_)
        if (irq_of(uart) == irq && uart.interrupt_line()) return true;
    return false;
}

void Machine::sample_lines()
{
    uint8_t levels = pulsed_lines_;
    for (int irq = 0; irq < 8; ++irq)
        if (line_level(irq)) levels |= 1 << irq;
    pic.sample(levels);
}

void Machine::raise_pending_interrupts()
{
    // The 8259 latches every edge, one that comes while a handler runs too:
    // the request then waits for the handler's end of interrupt, as on a PC.
    sample_lines();
    if (delivering_) return;
    for (;;) {
        if (cpu_takes_interrupts || !interrupts_enabled) return;
        const int irq = pic.pending();
        if (irq < 0) return;
        deliver(irq);
        sample_lines();
    }
}

void Machine::pulse_line(int irq)
{
    pulsed_lines_ = 1 << irq;
    raise_pending_interrupts();
    pulsed_lines_ = 0;
    sample_lines();
}

void Machine::deliver(int irq)
{
    const uint8_t vector = pic.acknowledge(irq);
    delivering_ = true;
    call_handler(vectors[vector], irq);
    delivering_ = false;
}

void Machine::call_handler(FarPtr address, int irq)
{
    for (const ReceiveHandler& handler : receive_handlers)
        if (handler.address == address) return run_receive_handler(handler, irq);
    // Some other program's handler (the BIOS's, say): it acknowledges the 8259
    // and leaves the UART alone.
    ++previous_handler_calls;
    handler_out(pic::command, pic::end_of_interrupt);
}

// The twin of the serial kit's handler (handlers.S), step for step: when
// its UART identifies nothing pending, the interrupt came from another chip
// on the line and goes on to the previous handler, or is acknowledged when
// there was none. Otherwise it takes received bytes while line status says
// one is there, reads modem status, and asks again, until the UART
// identifies nothing; then it acknowledges the 8259.
void Machine::run_receive_handler(const ReceiveHandler& handler, int irq)
{
    auto read = [&](uint8_t offset) { return handler_in(handler.uart_base + offset); };
    if (read(uart::interrupt_id) & uart::no_interrupt) {
        if (!(handler.previous == FarPtr{0, 0})) return call_handler(handler.previous, irq);
    } else {
        do {
            while (read(uart::line_status) & uart::data_ready) handler_received += static_cast<char>(read(uart::data));
            read(uart::modem_status);
        } while (!(read(uart::interrupt_id) & uart::no_interrupt));
    }
    handler_out(pic::command, pic::end_of_interrupt);
}

FarPtr Machine::prepare_receive_handler(uint16_t uart_base, FarPtr previous)
{
    for (ReceiveHandler& handler : receive_handlers) {
        if (handler.uart_base == uart_base) {
            // Prepared again while installed: what it chains to stays.
            if (!(previous == handler.address)) handler.previous = previous;
            return handler.address;
        }
    }
    const FarPtr address{static_cast<uint16_t>(0x0400 + 0x40 * receive_handlers.size()), program_segment};
    receive_handlers.push_back({address, uart_base, previous});
    return address;
}

void Machine::answer_critical_error()
{
    if (!critical_error) return;
    const CriticalError error = *critical_error;
    critical_error.reset();
    pending_disk_fault = error.fault;
    if (!error.allows_only_ending || !dos_version.at_least(3, 10)) return;
    if (port_guard) give_port_back();
    end_on_critical_error();
}

void Machine::give_port_back()
{
    const PortRestore saved = port_guard.value();
    const bool were_enabled = interrupts_enabled;
    interrupts_enabled = false;
    vectors[saved.vector] = saved.previous;
    out8(pic::mask, saved.mask);
    out8(saved.base + uart::interrupt_enable, saved.interrupt_enable);
    out8(saved.base + uart::modem_control, saved.modem_control);
    port_guard.reset();
    interrupts_enabled = were_enabled;
    raise_pending_interrupts();
}

void Machine::end_on_critical_error()
{
    close_all_files();
    throw ProgramEnded{0};
}

int run(void (*entry)())
{
    try {
        entry();
    } catch (const ProgramEnded& ended) {
        return ended.status;
    }
    return -1;
}

}  // namespace sim
