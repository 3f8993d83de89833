#pragma once
// The 8250/16450/16550A UART of a PC COM port: its registers by offset from
// the port's base address, and their bits.
//
// The interrupt handlers' assembly includes this header too, so that each
// value is written once: uart::line_status here is the symbol
// uart_line_status there.
#ifdef __ASSEMBLER__
#define UART_VALUE(name, value) .set uart_##name, value;
#else
#include <stdint.h>
#define UART_VALUE(name, value) namespace uart { constexpr uint8_t name = value; }
#endif

UART_VALUE(data, 0) UART_VALUE(interrupt_enable, 1) UART_VALUE(interrupt_id, 2) UART_VALUE(line_control, 3)
UART_VALUE(modem_control, 4) UART_VALUE(line_status, 5) UART_VALUE(modem_status, 6) UART_VALUE(scratch, 7)
// On a 16550A offset 2 is two registers: reads are interrupt identification,
// writes the write-only FIFO control.
UART_VALUE(fifo_control, 2)
// While line control has divisor_latch_access set, offsets 0 and 1 are the divisor.
UART_VALUE(divisor_low, 0) UART_VALUE(divisor_high, 1)
// Line control.
UART_VALUE(divisor_latch_access, 0x80) UART_VALUE(eight_none_one, 0x03)
// Interrupt enable.
UART_VALUE(received_data_interrupt, 0x01) UART_VALUE(holding_empty_interrupt, 0x02)
UART_VALUE(line_status_interrupt, 0x04) UART_VALUE(modem_status_interrupt, 0x08)
// Modem control; OUT2 gates the interrupt.
UART_VALUE(dtr, 0x01) UART_VALUE(rts, 0x02) UART_VALUE(out1, 0x04) UART_VALUE(out2, 0x08)
// Line status; line_errors (overrun, parity, framing, break) are cleared by reading it.
UART_VALUE(data_ready, 0x01) UART_VALUE(overrun, 0x02) UART_VALUE(break_received, 0x10)
UART_VALUE(holding_empty, 0x20) UART_VALUE(transmitter_empty, 0x40) UART_VALUE(line_errors, 0x1E)
// Modem status: the lines, and below them their deltas.
UART_VALUE(cts, 0x10) UART_VALUE(dsr, 0x20) UART_VALUE(ring, 0x40) UART_VALUE(carrier, 0x80)
UART_VALUE(delta_cts, 0x01) UART_VALUE(delta_dsr, 0x02) UART_VALUE(ring_ended, 0x04) UART_VALUE(delta_carrier, 0x08)
UART_VALUE(modem_deltas, 0x0F) UART_VALUE(modem_lines, 0xF0)
// Interrupt identification, by the chip's priority.
UART_VALUE(line_status_changed, 0x06) UART_VALUE(data_received, 0x04) UART_VALUE(holding_register_empty, 0x02)
UART_VALUE(modem_status_changed, 0x00) UART_VALUE(no_interrupt, 0x01)
// A 16550A with its FIFOs on: the two top bits of interrupt identification
// are set, and bytes below the trigger level that wait four character times
// identify as a timeout, which the chip ranks with received data.
UART_VALUE(fifos_enabled, 0xC0) UART_VALUE(character_timeout, 0x0C)
UART_VALUE(interrupt_cause, 0x06)  // which of the four causes, a timeout read as received data
// FIFO control. Its other bits take effect only in a write that sets
// fifo_enable; changing fifo_enable empties both FIFOs.
UART_VALUE(fifo_enable, 0x01) UART_VALUE(clear_receive_fifo, 0x02) UART_VALUE(clear_transmit_fifo, 0x04)
UART_VALUE(dma_mode, 0x08)
UART_VALUE(trigger_level_bits, 0xC0) UART_VALUE(trigger_1, 0x00) UART_VALUE(trigger_4, 0x40)
UART_VALUE(trigger_8, 0x80) UART_VALUE(trigger_14, 0xC0)
UART_VALUE(receive_fifo_size, 16)

#undef UART_VALUE
