#pragma once
// Port I/O and the interrupt flag in real mode: single instructions, inline.
#include <stdint.h>

#include "pc/side_work.h"
#include "pc/uart_registers.h"

// A port known at compile time below 100h (the 8259's, say) is the
// instruction's immediate; any other goes in DX.
inline uint8_t in8(uint16_t port)
{
    uint8_t value;
    asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
    return value;
}

inline void out8(uint16_t port, uint8_t value) { asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port)); }

inline void disable_interrupts() { asm volatile("cli" : : : "memory"); }

inline void enable_interrupts() { asm volatile("sti" : : : "memory"); }

// The serial kit's send loop: for each character, waits until the UART at
// base has its transmit holding register empty, then writes the character.
// With carrier checked, carrier detect is tested each time the UART is
// looked at, and the first character that finds it low ends the loop.
// Returns how many characters went out. Eleven instructions a character.
// Each look at a busy UART does a step of the side work, two dozen
// instructions at most: within a character's time at 115,200 bps on a
// machine that keeps up with the line at all, and the UART still has the
// character in its shift register to send meanwhile, so it never idles for it.
// (Offsets are the low words of the pointers: one segment holds all. ES
// holds the painting's segment while the loop runs.)
// `carrier_mask` is ORed into each modem status read: 80h passes every
// test, for a send that does not check carrier.
inline uint16_t uart_send(uint16_t base, const char* chars, uint16_t count, const uint8_t& carrier_mask,
                          SideWork& side)
{
    uint16_t left = count;
    uint16_t cells = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(side.cells.to));
    // ES is saved in a word of its own, not on the stack: operands may be
    // addressed relative to SP, and a slot in the frame costs each call two
    // instructions more.
    static uint16_t saved_es;
    // What the loop takes from the chip's layout rather than as operands, to
    // save bytes: line status is one below modem status (a dec), the data
    // register is at the base itself, and carrier detect is the sign bit.
    static_assert(uart::line_status == uart::modem_status - 1 && uart::data == 0 && uart::carrier == 0x80);
    asm volatile(
        "test %%cx, %%cx\n\t"
        "jz 9f\n\t"
        "movw %%es, %[saved_es]\n\t"
        "movw %[segment], %%es\n"
        "1:\n\t"
        "lea %c[modem_status](%%bx), %%dx\n\t"
        "inb %%dx, %%al\n\t"
        "orb %[carrier_mask], %%al\n\t"
        "jns 8f\n\t"              // carrier detect low
        "dec %%dx\n\t"            // line status
        "inb %%dx, %%al\n\t"
        "testb %[holding_empty], %%al\n\t"
        "jz 3f\n\t"
        "mov %%bx, %%dx\n\t"      // data
        "outsb\n\t"
        "loop 1b\n\t"
        "jmp 8f\n"
        // Busy: four cells while four are left to write, else one.
        "3:\n\t"
        "movb %[attribute], %%ah\n\t"
        "movzwl %[cells_from], %%edx\n\t"
        "cmpw $4, %[cells_left]\n\t"
        "jb 4f\n\t"
        "movl (%%edx), %%edx\n\t"
        "movb %%dl, %%al\n\t"
        "movw %%ax, (%%di)\n\t"
        "movb %%dh, %%al\n\t"
        "movw %%ax, 2(%%di)\n\t"
        "shrl $16, %%edx\n\t"
        "movb %%dl, %%al\n\t"
        "movw %%ax, 4(%%di)\n\t"
        "movb %%dh, %%al\n\t"
        "movw %%ax, 6(%%di)\n\t"
        "addw $8, %%di\n\t"
        "addw $4, %[cells_from]\n\t"
        "subw $4, %[cells_left]\n\t"
        "jmp 1b\n"
        "4:\n\t"
        "cmpw $0, %[cells_left]\n\t"
        "je 5f\n\t"
        "movb (%%edx), %%al\n\t"
        "movw %%ax, (%%di)\n\t"
        "incw %%di\n\t"
        "incw %%di\n\t"
        "incw %[cells_from]\n\t"
        "decw %[cells_left]\n\t"
        "jmp 1b\n"
        // Else four bytes of the look ahead; a byte below the floor among
        // them ends it there, at that byte. A word less the floor in each
        // byte has the top bit set in each byte that was below it.
        "5:\n\t"
        "movzwl %[ahead], %%edx\n\t"
        "cmpw %[ahead_until], %%dx\n\t"
        "jae 10f\n\t"
        "movl (%%edx), %%eax\n\t"
        "movl %%eax, %%edx\n\t"
        "subl %[floor_in_each_byte], %%edx\n\t"
        "notl %%eax\n\t"
        "andl %%eax, %%edx\n\t"
        "testl $0x80808080, %%edx\n\t"
        "jnz 6f\n\t"
        "addw $4, %[ahead]\n\t"
        "jmp 1b\n"
        "6:\n\t"
        "movzwl %[ahead], %%edx\n\t"
        "movb %[floor_in_each_byte], %%al\n"
        "7:\n\t"
        "cmpb %%al, (%%edx)\n\t"
        "jb 2f\n\t"
        "inc %%dx\n\t"
        "jmp 7b\n"
        "2:\n\t"
        "movw %%dx, %[ahead]\n\t"
        "movw $0, %[ahead_until]\n\t"
        "jmp 1b\n"
        // Else two cells of the copy to the screen, the copy's ring
        // starting over at its end.
        "10:\n\t"
        "cmpw $0, %[paint_left]\n\t"
        "je 1b\n\t"
        "movzwl %[paint_from], %%edx\n\t"
        "movl (%%edx), %%eax\n\t"
        "addw $4, %%dx\n\t"
        "cmpw %[ring_end], %%dx\n\t"
        "jne 11f\n\t"
        "movw %[ring_start], %%dx\n"
        "11:\n\t"
        "movw %%dx, %[paint_from]\n\t"
        "movzwl %[paint_to], %%edx\n\t"
        "movl %%eax, %%es:(%%edx)\n\t"
        "addw $4, %[paint_to]\n\t"
        "subw $2, %[paint_left]\n\t"
        "jmp 1b\n"
        "8:\n\t"
        "movw %[saved_es], %%es\n"
        "9:"
        : "+S"(chars), "+c"(left), "+D"(cells), [cells_from] "+m"(side.cells.chars),
          [cells_left] "+m"(side.cells.count), [ahead] "+m"(side.ahead.from), [ahead_until] "+m"(side.ahead.until),
          [paint_from] "+m"(side.paint.from), [paint_left] "+m"(side.paint.count),
          [paint_to] "+m"(side.paint.offset), [saved_es] "=m"(saved_es)
        : "b"(base), [carrier_mask] "m"(carrier_mask), [attribute] "m"(side.cells.attribute),
          [segment] "m"(side.paint.segment), [floor_in_each_byte] "m"(side.ahead.floor_in_each_byte),
          [ring_start] "m"(side.paint.ring_start), [ring_end] "m"(side.paint.ring_end),
          [modem_status] "n"(uart::modem_status), [holding_empty] "n"(uart::holding_empty)
        : "eax", "edx", "memory", "cc");
    side.cells.to = reinterpret_cast<uint16_t*>(static_cast<uintptr_t>(cells));
    return count - left;
}
