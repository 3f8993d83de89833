// PORTSTAT port: writes one line on what a program that borrows the COM port
// must give back: the UART's modem-control and interrupt-enable registers,
// the 8259's interrupt mask and the port's interrupt vector. Run before and
// after a program, the two lines must be the same.
#include "pc/dos_services.h"
#include "pc/pic_registers.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/text.h"
#include "pc/uart_registers.h"
#include "tools/modem_line.h"

using namespace modem_line;

namespace {
Text<80> line;

void append_hex(uint16_t value, uint16_t digits)
{
    while (digits-- > 0) line.append("0123456789ABCDEF"[(value >> (4 * digits)) & 0xF]);
}

void append_field(const char* name, uint16_t value, uint16_t digits)
{
    while (*name != 0) line.append(*name++);
    append_hex(value, digits);
}
}  // namespace

void program_main()
{
    const char* tail = dos::command_tail();
    const ComPort* port = take_port(tail);
    if (!port) finish("usage: PORTSTAT port", 1);

    FarPtr vector = get_vector(port->vector);
    append_field("modem control ", in8(port->base + uart::modem_control), 2);
    append_field(", interrupt enable ", in8(port->base + uart::interrupt_enable), 2);
    append_field(", 8259 mask ", in8(pic::mask), 2);
    append_field(", vector ", vector.segment, 4);
    append_field(":", vector.offset, 4);
    line.append('\0');
    finish(line.chars, 0);
}
