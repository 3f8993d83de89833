#pragma once
#include <stdint.h>

// The 8250/16450/16550A UART of a PC COM port: its registers by offset from
// the port's base address, and their bits.
namespace uart {
constexpr uint8_t data = 0, interrupt_enable = 1, interrupt_id = 2, line_control = 3, modem_control = 4,
                  line_status = 5, modem_status = 6, scratch = 7;
// On a 16550A offset 2 is two registers: reads are interrupt identification,
// writes the write-only FIFO control.
constexpr uint8_t fifo_control = 2;
// While line control has divisor_latch_access set, offsets 0 and 1 are the divisor.
constexpr uint8_t divisor_low = 0, divisor_high = 1;
constexpr uint8_t divisor_latch_access = 0x80, eight_none_one = 0x03;  // line control
constexpr uint8_t received_data_interrupt = 0x01, holding_empty_interrupt = 0x02,  // interrupt enable
                  line_status_interrupt = 0x04, modem_status_interrupt = 0x08;
constexpr uint8_t dtr = 0x01, rts = 0x02, out1 = 0x04, out2 = 0x08;   // modem control; OUT2 gates the interrupt
constexpr uint8_t data_ready = 0x01, overrun = 0x02, break_received = 0x10, holding_empty = 0x20,
                  transmitter_empty = 0x40;  // line status
constexpr uint8_t line_errors = 0x1E;  // overrun, parity, framing, break: cleared by reading line status
constexpr uint8_t cts = 0x10, dsr = 0x20, ring = 0x40, carrier = 0x80;  // modem status, with deltas below
constexpr uint8_t delta_cts = 0x01, delta_dsr = 0x02, ring_ended = 0x04, delta_carrier = 0x08;
constexpr uint8_t modem_deltas = 0x0F, modem_lines = 0xF0;
// Interrupt identification, by the chip's priority.
constexpr uint8_t line_status_changed = 0x06, data_received = 0x04, holding_register_empty = 0x02,
                  modem_status_changed = 0x00, no_interrupt = 0x01;
// A 16550A with its FIFOs on: the two top bits of interrupt identification
// are set, and bytes below the trigger level that wait four character times
// identify as a timeout, which the chip ranks with received data.
constexpr uint8_t fifos_enabled = 0xC0, character_timeout = 0x0C;
constexpr uint8_t interrupt_cause = 0x06;  // which of the four causes, a timeout read as received data
// FIFO control. Its other bits take effect only in a write that sets
// fifo_enable; changing fifo_enable empties both FIFOs.
constexpr uint8_t fifo_enable = 0x01, clear_receive_fifo = 0x02, clear_transmit_fifo = 0x04, dma_mode = 0x08;
constexpr uint8_t trigger_level_bits = 0xC0, trigger_1 = 0x00, trigger_4 = 0x40, trigger_8 = 0x80,
                  trigger_14 = 0xC0;
constexpr uint8_t receive_fifo_size = 16;
}  // namespace uart
