#pragma once
#include <stdint.h>

#include "pc/text.h"

// A number in decimal, with zeros ahead of it up to `digits` digits.
template <uint16_t N>
void append_number(Text<N>& text, uint32_t value, uint16_t digits)
{
    char reversed[10];
    uint16_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 || count < digits);
    while (count > 0) text.append(reversed[--count]);
}
