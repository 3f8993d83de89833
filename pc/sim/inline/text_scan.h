#pragma once
// String scans and copies on the host.
#include <stdint.h>
#include <string.h>

// The first byte at or after `from` that is below `Floor`; one must stand
// there, with three more bytes readable after it, as the real-mode scan reads
// four at a time.
template <uint8_t Floor>
inline const char* skip_at_least(const char* from)
{
    while (static_cast<uint8_t>(*from) >= Floor) ++from;
    return from;
}

// Copies `count` bytes. A copy of none may name no source at all, as the
// real-mode copy allows: the console holds the cells of no line that way.
inline void copy_in_words(char* to, const char* from, uint16_t count)
{
    if (count > 0) memcpy(to, from, count);
}

inline void fill_words(uint16_t* to, uint16_t value, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) to[i] = value;
}

inline void put_cells(uint16_t* to, const char* chars, uint16_t count, uint8_t attribute)
{
    for (uint16_t i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(chars[i]) | attribute << 8;
}
