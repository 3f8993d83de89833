#pragma once
#include <stdint.h>

// Work that the serial kit's send loop does while the UART is still busy
// with the characters handed to it: time that a slow machine would spend
// waiting, and that the work between two lines would otherwise cost the
// line. Whoever sends says what the work is; the loop knows nothing of
// screens or of text files.

// Screen cells to write: each character of `chars` with `attribute`, at
// segment:offset on, four at a time while four are left. The screen hands
// them out (screen::place_line); what the loop does not get to is written
// afterwards (finish_showing).
struct CellRun {
    const char* chars;
    uint16_t count;
    uint16_t segment;
    uint16_t offset;
    uint8_t attribute;
};

// A scan for the first byte below a floor (at most 80h): moved on four bytes
// at a time while none of them is below it and `from` lies below `until`,
// the end of what there is to look at. Whoever arms it makes sure that four
// bytes can be read from any place before `until`. Four bytes with one below
// the floor end it: `from` stops at that byte and `until` becomes zero.
// Whoever armed it reads `from` afterwards.
struct LookAhead {
    const char* from;
    const char* until;
    uint32_t floor_in_each_byte;  // 1B1B1B1Bh for a floor of 1Bh
};

constexpr uint32_t in_each_byte(uint8_t value) { return value * 0x01010101u; }

// The cells first, then the look ahead.
struct SideWork {
    CellRun cells;
    LookAhead ahead;
};
