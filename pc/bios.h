#pragma once
#include <stdint.h>

// BIOS services that have no DOS counterpart.
namespace bios {
// The video BIOS keeps its state (mode, columns, cursor) in the data area at 0040h.
constexpr uint16_t data_segment = 0x40;
void set_cursor(uint8_t page, uint8_t row, uint8_t column);
// Scrolls the active page up one row from the top left to the given corner;
// the new bottom row is blank in the attribute.
void scroll_up(uint8_t last_row, uint8_t last_column, uint8_t attribute);
// The timer tick count since midnight, 18.2 ticks a second.
uint32_t ticks();
}  // namespace bios
