// PORTSTAT port: writes one line on what a program that borrows the COM port
// must give back: the UART's modem-control and interrupt-enable registers,
// the 8259's interrupt mask and the port's interrupt vector. Run before and
// after a program, the two lines must be the same.
#include "pc/dos.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/text.h"
#include "tools/modem_line.h"

using namespace modem_line;

namespace {
constexpr uint16_t interrupt_enable = 1;
constexpr uint16_t modem_control = 4;
constexpr uint16_t pic_mask = 0x21;
// IRQ 4 (vector 0Ch) serves COM1 and COM3, IRQ 3 (vector 0Bh) COM2 and COM4.
constexpr uint8_t vector_of_port(uint16_t port_number) { return port_number % 2 ? 0x0C : 0x0B; }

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
    const Port port = take_port(tail);
    if (port.base == 0) finish("usage: PORTSTAT port", 1);

    FarPtr vector = get_vector(vector_of_port(port.number));
    append_field("modem control ", in8(port.base + modem_control), 2);
    append_field(", interrupt enable ", in8(port.base + interrupt_enable), 2);
    append_field(", 8259 mask ", in8(pic_mask), 2);
    append_field(", vector ", vector.segment, 4);
    append_field(":", vector.offset, 4);
    line.append('\0');
    finish(line.chars, 0);
}
