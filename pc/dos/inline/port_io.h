#pragma once
// Port I/O and the interrupt flag in real mode: single instructions, inline.
#include <stdint.h>

inline uint8_t in8(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %%dx, %%al" : "=a"(value) : "d"(port));
    return value;
}

inline void out8(uint16_t port, uint8_t value) { asm volatile("outb %%al, %%dx" : : "a"(value), "d"(port)); }

inline void disable_interrupts() { asm volatile("cli" : : : "memory"); }

inline void enable_interrupts() { asm volatile("sti" : : : "memory"); }
