#pragma once
#include <stdint.h>

// The text screen, written directly in video memory (colour or monochrome
// adapter, active page), with the BIOS cursor kept in step.
namespace screen {
// PC text colours.
namespace colour {
constexpr uint8_t black = 0;
constexpr uint8_t blue = 1;
constexpr uint8_t bright_white = 15;
}  // namespace colour

// The active page and its cursor, as the BIOS keeps them.
struct Page {
    uint16_t segment;  // of video memory: B000h monochrome, B800h colour
    uint16_t start;    // offset of the page's first cell
    uint8_t number;
    uint16_t columns;
    uint16_t rows;
    uint16_t row;
    uint16_t column;

    uint16_t offset_of(uint16_t at_row, uint16_t at_column) const
    {
        return start + 2 * (at_row * columns + at_column);
    }
};
Page active_page();

// Later output uses these colours. Until they are set, output takes the
// attribute found under the cursor when the first line is written.
void set_colours(uint8_t foreground, uint8_t background);
// Blanks the whole screen in the current colours; the cursor goes to the top left.
void clear();
// Writes the characters at the cursor, wrapping at the right edge and scrolling
// at the bottom; the cursor then stands at the start of the next line.
void write_line(const char* chars, uint16_t count);
// The attribute that lines take: the colours set, else the one found under
// the page's cursor when the first line is written (on the row's last cell
// for a cursor past the right edge).
uint8_t line_attribute(const Page& page);
}  // namespace screen
