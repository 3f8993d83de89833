#pragma once
#include <stdint.h>

// The 8250/16450 UART of a PC COM port: its registers by offset from the
// port's base address, and their bits.
namespace uart {
constexpr uint8_t data = 0, interrupt_enable = 1, interrupt_id = 2, line_control = 3, modem_control = 4,
                  line_status = 5, modem_status = 6, scratch = 7;
// While line control has divisor_latch_access set, offsets 0 and 1 are the divisor.
constexpr uint8_t divisor_low = 0, divisor_high = 1;
constexpr uint8_t divisor_latch_access = 0x80, eight_none_one = 0x03;  // line control
constexpr uint8_t received_data_interrupt = 0x01, holding_empty_interrupt = 0x02,  // interrupt enable
                  line_status_interrupt = 0x04, modem_status_interrupt = 0x08;
constexpr uint8_t dtr = 0x01, rts = 0x02, out1 = 0x04, out2 = 0x08;   // modem control; OUT2 gates the interrupt
constexpr uint8_t data_ready = 0x01, overrun = 0x02, holding_empty = 0x20, transmitter_empty = 0x40;  // line status
constexpr uint8_t line_errors = 0x1E;  // overrun, parity, framing, break: cleared by reading line status
constexpr uint8_t cts = 0x10, dsr = 0x20, ring = 0x40, carrier = 0x80;  // modem status, with deltas below
constexpr uint8_t delta_cts = 0x01, delta_dsr = 0x02, ring_ended = 0x04, delta_carrier = 0x08;
constexpr uint8_t modem_deltas = 0x0F, modem_lines = 0xF0;
// Interrupt identification, by the chip's priority.
constexpr uint8_t line_status_changed = 0x06, data_received = 0x04, holding_register_empty = 0x02,
                  modem_status_changed = 0x00, no_interrupt = 0x01;
}  // namespace uart
