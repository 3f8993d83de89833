#pragma once
#include <stdint.h>

// Work that the serial kit's send loop does while the UART is still busy
// with the characters handed to it: time that a slow machine would spend
// waiting, and that the work between two lines would otherwise cost the
// line. First the screen cells of the line being sent, for showing it once
// it has gone out; then a look ahead for the end of the next line.
struct SideWork {
    // Characters from `cells_from` become screen cells (the character with
    // `attribute`) at `cells_to`, four at a time while four are left.
    const char* cells_from;
    uint16_t* cells_to;
    uint16_t cells_left;
    uint8_t attribute;
    // Moved on four bytes at a time while none of them is below 1Bh (so
    // they hold no CR, LF, zero byte or Ctrl-Z) and it lies below
    // `look_ahead_until`: three bytes before the end of what may be looked
    // at, so that all four are there. Four bytes with one below 1Bh end it:
    // it stops at that byte, and `look_ahead_until` becomes zero.
    const char* look_ahead;
    const char* look_ahead_until;
};

// The program's one side work, armed by the console and the text file and
// done by send_text.
extern SideWork side_work;
