#pragma once
// String scans and copies in real mode.
#include <stdint.h>

// The first byte at or after `from` that is below `Floor` (at most 80h).
// One must stand there, with three more bytes readable after it: the scan
// reads four bytes a round while none of them is below Floor. The word test
// flags each byte below it, and bytes after a flagged one may be flagged
// wrongly, so the lowest flag is the byte. Six instructions for four bytes.
template <uint8_t Floor>
inline const char* skip_at_least(const char* from)
{
    static_assert(Floor <= 0x80);
    uint32_t flags;
    asm volatile(
        "1:\n\t"
        "lodsl\n\t"
        "leal %c[minus_floor](%%eax), %[flags]\n\t"
        "notl %%eax\n\t"
        "andl %%eax, %[flags]\n\t"
        "andl $0x80808080, %[flags]\n\t"
        "jz 1b\n\t"
        "bsfl %[flags], %[flags]\n\t"
        "shrw $3, %w[flags]\n\t"
        "leaw -4(%%bx,%%si), %%si"
        : "+S"(from), [flags] "=&b"(flags)
        : [minus_floor] "n"(-static_cast<int32_t>(Floor * 0x01010101u))
        : "eax", "cc", "memory");
    return from;
}

// Copies `count` bytes: an odd byte, an odd word, then four bytes a step.
// A repeated move costs by its steps, so a long run costs a quarter of a
// byte-wise copy, and a short one no more.
inline void copy_in_words(char* to, const char* from, uint16_t count)
{
    asm volatile(
        "shr $1, %%cx\n\t"
        "jnc 1f\n\t"
        "movsb\n"
        "1:\n\t"
        "shr $1, %%cx\n\t"
        "jnc 2f\n\t"
        "movsw\n"
        "2:\n\t"
        "rep movsl"
        : "+D"(to), "+S"(from), "+c"(count)
        :
        : "memory");
}

inline void fill_words(uint16_t* to, uint16_t value, uint16_t count)
{
    asm volatile("rep stosw" : "+D"(to), "+c"(count) : "a"(value) : "memory");
}

// Screen cells: each character with the attribute. Three instructions a cell.
inline void put_cells(uint16_t* to, const char* chars, uint16_t count, uint8_t attribute)
{
    uint16_t cell = static_cast<uint16_t>(attribute << 8);
    asm volatile(
        "jcxz 2f\n"
        "1:\n\t"
        "lodsb\n\t"
        "stosw\n\t"
        "loop 1b\n"
        "2:"
        : "+D"(to), "+S"(chars), "+c"(count), "+a"(cell)
        :
        : "memory");
}
