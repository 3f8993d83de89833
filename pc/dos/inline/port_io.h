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

// The serial kit's send loop: for each character, waits until the UART at
// base has its transmit holding register empty, then writes the character.
// With carrier checked, carrier detect is tested each time the UART is
// looked at, and the first character that finds it low ends the loop.
// Returns how many characters went out. Eleven instructions a character.
inline uint16_t uart_send(uint16_t base, const char* chars, uint16_t count, bool check_carrier)
{
    uint16_t left = count;
    // AH is ORed into each modem status read: 80h passes every test when
    // carrier is not checked.
    uint16_t mask = check_carrier ? 0 : 0x8000;
    asm volatile(
        "jcxz 2f\n"
        "1:\n\t"
        "lea 6(%%bx), %%dx\n\t"  // modem status
        "inb %%dx, %%al\n\t"
        "orb %%ah, %%al\n\t"
        "jns 2f\n\t"              // carrier detect low
        "dec %%dx\n\t"            // line status
        "inb %%dx, %%al\n\t"
        "testb $0x20, %%al\n\t"   // holding register empty
        "jz 1b\n\t"
        "mov %%bx, %%dx\n\t"
        "outsb\n\t"
        "loop 1b\n"
        "2:"
        : "+S"(chars), "+c"(left), "+a"(mask)
        : "b"(base)
        : "dx", "memory", "cc");
    return count - left;
}
