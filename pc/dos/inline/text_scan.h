#pragma once
// String scans and copies in real mode.
#include <stdint.h>

// How many of the next `count` bytes are `Floor` or above (Floor at most
// 80h). Four bytes a round while none of them is below Floor: the word test
// flags a byte below it exactly, and a flagged word is left for the byte
// loop. Seven instructions for four bytes.
template <uint8_t Floor>
inline uint16_t span_at_least(const char* from, uint16_t count)
{
    static_assert(Floor <= 0x80);
    const char* at = from;
    uint16_t words = count / 4;
    asm volatile(
        "jcxz 2f\n"
        "1:\n\t"
        "lodsl\n\t"
        "leal %c[minus_floor](%%eax), %%edx\n\t"
        "notl %%eax\n\t"
        "andl %%eax, %%edx\n\t"
        "testl $0x80808080, %%edx\n\t"
        "jnz 3f\n\t"
        "loop 1b\n\t"
        "jmp 2f\n"
        "3:\n\t"
        "subw $4, %%si\n"
        "2:"
        : "+S"(at), "+c"(words)
        : [minus_floor] "n"(-static_cast<int32_t>(Floor * 0x01010101u))
        : "eax", "edx", "cc", "memory");
    const char* const end = from + count;
    while (at != end && static_cast<uint8_t>(*at) >= Floor) ++at;
    return static_cast<uint16_t>(at - from);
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
