// The text screen, written straight into video memory. The video BIOS's own
// state in its data area says where the screen is, how large it is and where
// the cursor stands, so the text goes where a BIOS call would have put it.
#include "pc/screen.h"

#include "pc/bios.h"
#include "pc/far.h"

namespace screen {

namespace {

namespace bios_data = bios::data;

constexpr uint16_t usual_columns = 80, usual_rows = 25;
constexpr uint8_t usual_attribute = 0x07;  // light grey on black
constexpr uint8_t blank = ' ';

uint8_t attribute;
bool attribute_known;

uint8_t read_bios8(uint16_t offset) { return far_read8(bios::data_segment, offset); }
uint16_t read_bios16(uint16_t offset) { return far_read16(bios::data_segment, offset); }

void read_cursor(Page& page)
{
    const uint16_t cursor = read_bios16(bios_data::cursors + 2 * page.number);
    page.column = cursor & 0xFF;
    page.row = cursor >> 8;
    if (page.row >= page.rows) page.row = page.rows - 1;
}

// The screen's shape, read from the BIOS once: no mode changes while the
// program runs. The cursor is read afresh for each line.
Page screen_page;
bool screen_page_known;

}  // namespace

Page active_page()
{
    Page page;
    page.segment = read_bios8(bios_data::video_mode) == bios::monochrome_mode ? bios::monochrome_segment
                                                                              : bios::colour_segment;
    page.columns = read_bios16(bios_data::columns);
    if (page.columns == 0) page.columns = usual_columns;  // a zero would never let a line end
    // BIOSes older than the EGA leave the row count at zero.
    const uint8_t rows_less_one = read_bios8(bios_data::rows_less_one);
    page.rows = rows_less_one ? rows_less_one + 1 : usual_rows;
    page.start = read_bios16(bios_data::page_offset);
    page.number = read_bios8(bios_data::active_page);
    read_cursor(page);
    return page;
}

namespace {

Page& current_page()
{
    if (!screen_page_known) {
        screen_page = active_page();
        screen_page_known = true;
    }
    read_cursor(screen_page);
    return screen_page;
}

uint16_t blank_cell() { return blank | (attribute_known ? attribute : usual_attribute) << 8; }

// The bottom right of the page, where the scrolls' window ends.
uint16_t corner_of(const Page& page) { return bios::position(page.rows - 1, page.columns - 1); }

// The BIOS scrolls: a whole screen moved one instruction at a time would
// cost more than the line it makes room for. A line that takes more rows
// than there are below the cursor scrolls them in at once.
void scroll_up(const Page& page, uint16_t lines)
{
    bios::scroll_up(lines < page.rows ? static_cast<uint8_t>(lines) : 0, corner_of(page), blank_cell() >> 8);
}

}  // namespace

uint8_t line_attribute(const Page& page)
{
    if (!attribute_known) {
        // A cursor past the right edge stands on the row's last cell.
        const uint16_t column = page.column < page.columns ? page.column : page.columns - 1;
        attribute = far_read8(page.segment, page.offset_of(page.row, column) + 1);
        attribute_known = true;
    }
    return attribute;
}

void set_colours(uint8_t foreground, uint8_t background)
{
    attribute = static_cast<uint8_t>(background << 4 | (foreground & 0x0F));
    attribute_known = true;
}

void clear()
{
    const Page& page = current_page();
    far_fill16(page.segment, page.start, blank_cell(), page.columns * page.rows);
    bios::set_cursor(page.number, 0, 0);
}

namespace {

// A line's cells as the screen leaves them to write: the characters that
// stay in view, from the cell at `offset` on.
struct PlacedLine {
    const char* chars;
    uint16_t count;
    uint16_t offset;
};

// The rows of a page follow one another in video memory, so a line that
// wraps is one run of cells from the cursor on: the screen scrolls first by
// as many rows as the line takes beyond the last one, and the cells that
// this takes out of view are never written. A cursor past the right edge
// counts as at it.
PlacedLine place_line(const Page& page, const char* chars, uint16_t count)
{
    const uint16_t columns = page.columns;
    const uint16_t column = page.column < columns ? page.column : columns;
    uint16_t first = page.row * columns + column;  // cells from the page's start
    const uint16_t end = column + count;            // from the start of the cursor's row
    uint16_t next_row = page.row + (end > columns ? (end - 1) / columns + 1 : 1);
    uint16_t out_of_view = 0;
    if (next_row >= page.rows) {
        const uint16_t lines = next_row - (page.rows - 1);
        scroll_up(page, lines);
        const uint16_t scrolled = lines * columns;
        if (scrolled > first) {
            out_of_view = scrolled - first < count ? scrolled - first : count;
            first = 0;
        } else {
            first -= scrolled;
        }
        next_row = page.rows - 1;
    }
    bios::set_cursor(page.number, static_cast<uint8_t>(next_row), 0);
    return {chars + out_of_view, static_cast<uint16_t>(count - out_of_view), static_cast<uint16_t>(page.start + 2 * first)};
}

}  // namespace

void write_line(const char* chars, uint16_t count)
{
    const Page& page = current_page();
    const uint8_t colours = line_attribute(page);
    const PlacedLine line = place_line(page, chars, count);
    far_write_cells(page.segment, line.offset, line.chars, line.count, colours);
}

}  // namespace screen
