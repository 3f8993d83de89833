#pragma once
// String scans and copies on the host.
#include <stdint.h>
#include <string.h>

// How many of the next `count` bytes are `Floor` or above.
template <uint8_t Floor>
inline uint16_t span_at_least(const char* from, uint16_t count)
{
    uint16_t n = 0;
    while (n < count && static_cast<uint8_t>(from[n]) >= Floor) ++n;
    return n;
}

// Copies `count` bytes. A copy of none may name no source at all, as the
// real-mode copy allows: the console holds the cells of no line that way.
inline void copy_in_words(char* to, const char* from, uint16_t count)
{
    if (count > 0) memcpy(to, from, count);
}
