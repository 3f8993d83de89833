// The text screen, written straight into video memory. The video BIOS's own
// state in its data area says where the screen is, how large it is and where
// the cursor stands, so the text goes where a BIOS call would have put it.
#include "pc/screen.h"

#include "pc/bios.h"
#include "pc/far.h"
#include "pc/side_work.h"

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

// Until colours are set, lines take the attribute under the cursor where
// the first one starts.
uint8_t line_attribute(const Page& page)
{
    if (!attribute_known) {
        attribute = far_read8(page.segment, page.offset_of(page.row, page.column) + 1);
        attribute_known = true;
    }
    return attribute;
}

// The BIOS scrolls: a whole screen moved one instruction at a time would
// cost more than the line it makes room for.
void start_next_line(Page& page)
{
    page.column = 0;
    if (page.row + 1 < page.rows)
        ++page.row;
    else
        bios::scroll_up(page.rows - 1, page.columns - 1, blank_cell() >> 8);
}

// The cells of the line that write_prepared_line shows next, as far as the
// send loop has laid them out while the line went to the caller.
constexpr uint16_t prepared_room = 256;
uint16_t prepared_cells[prepared_room];
const char* prepared_for;

uint16_t cells_laid_out(const char* chars)
{
    const uint16_t laid = chars == prepared_for ? static_cast<uint16_t>(side_work.cells_to - prepared_cells) : 0;
    side_work.cells_left = 0;
    prepared_for = nullptr;
    return laid;
}

// A far write or two for each row the line touches (the first `laid` cells
// are ready in prepared_cells and go over as they are, the rest are made
// here), and one cursor update.
void write_line_with(const char* chars, uint16_t count, uint16_t laid)
{
    Page& page = current_page();
    const uint8_t line_colours = line_attribute(page);
    const uint16_t* cells = prepared_cells;
    while (count > 0) {
        if (page.column >= page.columns) start_next_line(page);
        const uint16_t room = page.columns - page.column;
        const uint16_t part = count < room ? count : room;
        const uint16_t offset = page.offset_of(page.row, page.column);
        const uint16_t copied = laid < part ? laid : part;
        if (copied > 0) far_copy16(page.segment, offset, cells, copied);
        if (part > copied) far_write_cells(page.segment, offset + 2 * copied, chars + copied, part - copied, line_colours);
        cells += copied;
        laid -= copied;
        chars += part;
        count -= part;
        page.column += part;
    }
    start_next_line(page);
    bios::set_cursor(page.number, static_cast<uint8_t>(page.row), 0);
}

}  // namespace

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

void prepare_line(const char* chars, uint16_t count)
{
    side_work.attribute = attribute_known ? attribute : line_attribute(current_page());
    side_work.cells_from = prepared_for = chars;
    side_work.cells_to = prepared_cells;
    side_work.cells_left = count < prepared_room ? count : prepared_room;
}

void write_prepared_line(const char* chars, uint16_t count) { write_line_with(chars, count, cells_laid_out(chars)); }

void write_line(const char* chars, uint16_t count) { write_line_with(chars, count, 0); }

}  // namespace screen
