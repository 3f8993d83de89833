// MINLOOP port file: the line's own limit, the yardstick the benchmark holds
// the relay against. It reads the file in large blocks and, for each byte,
// only waits until the UART's transmit holding register is empty and writes
// the byte: no carrier check, no line handling, no console. The line is taken
// as the host left it (speed and format set by ANSWER).
// Exit status: 0 sent, 1 bad command line, 2 the file cannot be read.
#include "pc/dos_services.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/uart_registers.h"
#include "tools/modem_line.h"

using namespace modem_line;

namespace {
// Few DOS reads, so that the line hardly ever waits for the disk.
constexpr uint16_t block_size = 32768;
char block[block_size];
char name[dos::command_tail_size + 1];
}  // namespace

void program_main()
{
    const char* tail = dos::command_tail();
    const ComPort* port = take_port(tail);
    Word file = rest_of_tail(tail);
    if (!port || file.length == 0) finish("usage: MINLOOP port file", 1);
    for (uint16_t i = 0; i < file.length; ++i) name[i] = file.chars[i];

    dos::Result opened = dos::open_for_reading(name);
    if (opened.failed()) finish("cannot open the file", 2);
    const uint16_t line_status = port->base + uart::line_status, data = port->base + uart::data;
    for (;;) {
        dos::Result got = dos::read(opened.value, block, block_size);
        if (got.failed()) finish("cannot read the file", 2);
        if (got.value == 0) break;
        for (uint16_t i = 0; i < got.value; ++i) {
            while (!(in8(line_status) & uart::holding_empty)) {}
            out8(data, block[i]);
        }
    }
    dos::close(opened.value);
    finish("sent", 0);
}
