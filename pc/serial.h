#pragma once
#include <stdint.h>
#include "pc/side_work.h"
#include "pc/text.h"

// The serial kit: drives a PC COM port (8250/16450/16550A UART) through port I/O.
// Its operations stay calls of their own, as a library's are, also where
// the whole program is optimised as one: the machine-code tests find the
// hand-over by their addresses.
[[gnu::noinline]] void set_carrier_check(int16_t on);
// Speed 0 leaves line control and the divisor untouched; flow control 0 is none.
// A port number outside 1 to 4 opens nothing and reports nothing.
[[gnu::noinline]] int16_t open_serial_port(int16_t port_number, int16_t data_bits, int16_t parity, int32_t speed,
                                           int16_t flow_control);
// Sends the characters in order; returns how many went out. While the UART
// is busy, the loop does steps of `while_busy`, which it leaves as far as it
// got.
[[gnu::noinline]] int16_t send_text(TextView text, SideWork& while_busy);
[[gnu::noinline]] void close_serial_port();
