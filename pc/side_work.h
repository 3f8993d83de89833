#pragma once
#include <stdint.h>

// Work that the serial kit's send loop does while the UART is still busy
// with the characters handed to it: time that a slow machine would spend
// waiting, and that the work between two lines would otherwise cost the
// line. Whoever sends says what the work is; the loop knows nothing of
// screens or of text files.

// Cells to write into the console's copy of the screen: each character of
// `chars` with `attribute`, from `to` on, four at a time while four are
// left. The console hands them out; what the loop does not get to is written
// afterwards (finish_showing).
struct CellRun {
    const char* chars;
    uint16_t count;
    uint16_t* to;
    uint8_t attribute;
};

// The copy's cells going to video memory: `count` words from `from` on, to
// segment:offset on, a doubleword a step. The copy is a ring of rows that
// starts over at `ring_start` once `from` reaches `ring_end`.
struct PaintRun {
    const uint16_t* from;
    uint16_t count;
    uint16_t segment;
    uint16_t offset;
    const uint16_t* ring_start;
    const uint16_t* ring_end;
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

// The cells first, then the look ahead, then the painting: a line's cells
// are in the copy before any of the copy goes to the screen again.
struct SideWork {
    CellRun cells;
    LookAhead ahead;
    PaintRun paint;
};
