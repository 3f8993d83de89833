#pragma once
// Port I/O and the interrupt flag on the simulated PC, which records every
// access (pc/sim/platform.cpp).
#include <stdint.h>

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
void disable_interrupts();
void enable_interrupts();

// The serial kit's send loop on the simulated PC: each register access
// goes through in8 and out8, so that it is recorded.
inline uint16_t uart_send(uint16_t base, const char* chars, uint16_t count, bool check_carrier)
{
    constexpr uint8_t line_status = 5, modem_status = 6, holding_empty = 0x20, carrier = 0x80;
    uint16_t sent = 0;
    while (sent < count) {
        if (check_carrier && !(in8(base + modem_status) & carrier)) break;
        if (in8(base + line_status) & holding_empty) out8(base, chars[sent++]);
    }
    return sent;
}
