#pragma once
#include <stdint.h>

#include "pc/com_ports.h"

// The host's side of a modem line, for the DOS-side test helpers: they set up
// and use the COM port the way a bulletin-board host does around the relay,
// polling the UART (no interrupts) and timing every wait by the BIOS tick count.
namespace modem_line {

bool carrier(uint16_t base);
// Speed (a divisor of 115200) and 8 data bits, no parity, 1 stop bit.
void set_format(uint16_t base, uint16_t divisor);
void raise_dtr_and_rts(uint16_t base);

// A command for the modem itself (no carrier needed), zero-terminated.
void send_to_modem(uint16_t base, const char* command);
// Sends each character once the transmit register is free; false when carrier
// detect is low before a character.
bool send_to_caller(uint16_t base, const char* chars, uint16_t count);
// Reads what arrives until the text (at most 16 characters) has come, for up
// to the given number of ticks.
bool wait_for_text(uint16_t base, const char* text, uint16_t ticks);
bool wait_for_carrier(uint16_t base, uint16_t ticks);
// Waits until the UART has sent its last bit, then a little longer, so that
// the modem has passed everything on before the machine goes away.
void drain(uint16_t base);

// The command tail split at blanks: the next word, or an empty one at the end.
struct Word {
    const char* chars;
    uint16_t length;
};
Word next_word(const char*& tail);
// The rest of the tail after leading blanks, blanks inside included.
Word rest_of_tail(const char* tail);
// A decimal number; false when the word holds anything else or is empty.
bool parse_number(Word word, uint32_t& value);

// The port named by the tail's next word, or none.
const ComPort* take_port(const char*& tail);

// A line on standard output, then the end of the helper with that status.
[[noreturn]] void finish(const char* message, uint8_t status);

}  // namespace modem_line
