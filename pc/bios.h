#pragma once
#include <stdint.h>

// BIOS services that have no DOS counterpart.
namespace bios {
// The video BIOS keeps its state (mode, columns, cursor) in the data area at 0040h.
constexpr uint16_t data_segment = 0x40;
namespace data {
constexpr uint16_t video_mode = 0x49, columns = 0x4A, page_size = 0x4C, page_offset = 0x4E,
                   cursors = 0x50,  // a word for each page: column, then row
                   cursor_shape = 0x60, active_page = 0x62, crtc_port = 0x63,
                   rows_less_one = 0x84,  // EGA and later; older BIOSes leave it 0
                   character_height = 0x85;
}  // namespace data

// Text modes and where their screens lie.
constexpr uint8_t colour_mode = 3, monochrome_mode = 7;
constexpr uint16_t colour_segment = 0xB800, monochrome_segment = 0xB000;
// A place on the screen as the video BIOS takes it and keeps it in its data
// area: the row in the high byte, the column in the low one.
constexpr uint16_t position(uint16_t row, uint16_t column) { return static_cast<uint16_t>(row << 8 | column); }
void set_cursor(uint8_t page, uint8_t row, uint8_t column);
// Scrolls the active page up by `lines` rows from the top left to the
// corner (a position); the rows that come in at the bottom are blank in the
// attribute. Lines 0 blanks the whole window, as the BIOS does.
void scroll_up(uint8_t lines, uint16_t corner, uint8_t attribute);
// The timer tick count since midnight, 18.2 ticks a second. It runs from 0
// to ticks_a_day - 1: at midnight the BIOS sets it back to 0.
uint32_t ticks();
constexpr uint32_t ticks_a_day = 0x1800B0;
}  // namespace bios
