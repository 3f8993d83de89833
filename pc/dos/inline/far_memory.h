#pragma once
// Memory outside the program's segment in real mode, through ES, inline.
// The compiler assumes ES = DS (it uses string instructions on its own
// data), so every block that loads ES puts it back before it ends.
#include <stdint.h>

// A byte or a word at segment:offset: the operand's size picks the move.
template <typename Value>
inline Value far_read(uint16_t segment, uint16_t offset)
{
    Value value;
    asm volatile(
        "pushw %%es\n\t"
        "mov %%ax, %%es\n\t"
        "mov %%es:(%%bx), %0\n\t"
        "popw %%es"
        : "=a"(value)
        : "a"(segment), "b"(offset)
        : "memory");
    return value;
}

inline uint8_t far_read8(uint16_t segment, uint16_t offset) { return far_read<uint8_t>(segment, offset); }
inline uint16_t far_read16(uint16_t segment, uint16_t offset) { return far_read<uint16_t>(segment, offset); }

inline void far_fill16(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count)
{
    asm volatile(
        "pushw %%es\n\t"
        "mov %%dx, %%es\n\t"
        "rep stosw %%ax, %%es:(%%di)\n\t"
        "popw %%es"
        : "+D"(offset), "+c"(count)
        : "d"(segment), "a"(value)
        : "memory");
}

inline void far_write_cells(uint16_t segment, uint16_t offset, const char* chars, uint16_t count,
                     uint8_t attribute)
{
    // Every line shown on the console passes through here: three
    // instructions a character, with the attribute waiting in AH.
    asm volatile(
        "jcxz 2f\n\t"
        "pushw %%es\n\t"
        "mov %%dx, %%es\n\t"
        "mov %%bl, %%ah\n"
        "1:\n\t"
        "lodsb (%%si), %%al\n\t"
        "stosw %%ax, %%es:(%%di)\n\t"
        "loop 1b\n\t"
        "popw %%es\n"
        "2:"
        : "+D"(offset), "+S"(chars), "+c"(count)
        : "d"(segment), "b"(attribute)
        : "ax", "memory");
}

inline void far_write_words(uint16_t segment, uint16_t offset, const uint16_t* words, uint16_t count)
{
    asm volatile(
        "pushw %%es\n\t"
        "mov %%dx, %%es\n\t"
        "rep movsw (%%si), %%es:(%%di)\n\t"
        "popw %%es"
        : "+D"(offset), "+S"(words), "+c"(count)
        : "d"(segment)
        : "memory");
}

inline void far_read_words(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count)
{
    asm volatile(
        "pushw %%ds\n\t"
        "mov %%dx, %%ds\n\t"
        "rep movsw (%%si), %%es:(%%di)\n\t"
        "popw %%ds"
        : "+S"(offset), "+D"(words), "+c"(count)
        : "d"(segment)
        : "memory");
}
