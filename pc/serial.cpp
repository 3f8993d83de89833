// The serial kit on an 8250/16450/16550A UART. It takes the line as the host
// left it: line control, the divisor latch and FIFO control are never read
// or written.
#include "pc/serial.h"

#include "pc/com_ports.h"
#include "pc/pic_registers.h"
#include "pc/port_guard.h"
#include "pc/ports.h"
#include "pc/receive_handler.h"
#include "pc/uart_registers.h"

namespace {

struct OpenPort {
    bool taken;
    PortRestore saved;  // what the open changed, for the port guard to give back
};

OpenPort open_port;
// ORed into each modem status read while sending: carrier detect, which
// passes every test, when carrier is not checked.
uint8_t carrier_mask = 0;

uint8_t read_register(uint8_t offset) { return in8(open_port.saved.base + offset); }
void write_register(uint8_t offset, uint8_t value) { out8(open_port.saved.base + offset, value); }

}  // namespace

void set_carrier_check(int16_t on) { carrier_mask = on ? 0 : uart::carrier; }

// Only a port from the table is taken; the speed, data bits, parity and flow
// control arguments ask for nothing here, since the line stays as the host set it.
int16_t open_serial_port(int16_t port_number, int16_t, int16_t, int32_t, int16_t)
{
    close_serial_port();
    const ComPort* com = com_port(port_number);
    if (!com) return 0;
    open_port.taken = true;
    const uint8_t irq_bit = 1 << com->irq;
    PortRestore& saved = open_port.saved;
    saved.base = com->base;
    saved.vector = com->vector;

    // The whole hand-over runs with interrupts held off and calls no DOS
    // service (DOS's int 21h entry enables interrupts). A request that the
    // UART raises meanwhile waits in the 8259 and reaches our handler once
    // it is in place; none goes to the handler it replaces, half set up.
    disable_interrupts();
    saved.previous = get_vector(com->vector);
    set_vector(com->vector, prepare_receive_handler(com->base, saved.previous));
    saved.modem_control = read_register(uart::modem_control);
    write_register(uart::modem_control, saved.modem_control | uart::dtr | uart::rts | uart::out2);
    saved.mask = in8(pic::mask);
    out8(pic::mask, saved.mask & ~irq_bit);
    saved.interrupt_enable = read_register(uart::interrupt_enable);
    write_register(uart::interrupt_enable, uart::received_data_interrupt);
    out8(pic::command, pic::end_of_interrupt);
    guard_port(saved);
    enable_interrupts();

    // Reading the receive buffer and each status register clears whatever
    // the UART had pending. A 16550A's FIFO may hold more bytes than one:
    // while one waits, its interrupt line stays up, so no edge would ever
    // reach the 8259 for the handler. They are read until line status shows
    // none, bytes that come meanwhile too. The bound is for a port with no
    // chip behind it, which reads FFh: far more reads than a FIFO's worth
    // and what could arrive while they run, and still under a millisecond.
    read_register(uart::data);
    read_register(uart::interrupt_id);
    for (uint16_t left = 256; (read_register(uart::line_status) & uart::data_ready) && left > 0; --left)
        read_register(uart::data);
    read_register(uart::modem_status);
    return 1;
}

int16_t send_text(TextView text, SideWork& while_busy)
{
    if (!open_port.taken) return 0;
    return static_cast<int16_t>(uart_send(open_port.saved.base, text.chars, text.length, carrier_mask, while_busy));
}

// The port goes back as the critical-error handler would give it back.
void close_serial_port()
{
    if (!open_port.taken) return;
    give_port_back();
    open_port.taken = false;
}
