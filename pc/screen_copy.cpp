#include "pc/screen_copy.h"

#include "pc/bios.h"
#include "pc/far.h"
#include "pc/screen.h"
// fill_words, put_cells: each target's own, found on its include path.
#include "text_scan.h"

namespace screen_copy {

namespace {

constexpr uint16_t blank = ' ';
// Room for a page of 80 columns by 50 rows; a larger page is written
// straight into video memory instead.
constexpr uint16_t room_rows = 50, room = 80 * room_rows;
uint16_t ring[room];
// Of each of the ring's rows: the cells from its start that may hold other
// than blanks. Blanking a row of a short line costs that line's length, not
// the row's.
uint16_t written[room_rows];

struct Copy {
    bool holds_page;
    bool shows_lines;   // a line was placed since the page was taken in
    screen::Page page;  // its row and column: the cursor, within the page
    uint16_t cells;     // the page's: rows times columns
    uint16_t top;       // the ring's row at the top of the page
    uint8_t attribute;
    bool pass_again;    // the copy changed after the pass under way began
};
Copy copy;

uint16_t* cells_of_row(uint16_t ring_row) { return ring + ring_row * copy.page.columns; }

// The ring's row that shows as a row of the page.
uint16_t ring_row(uint16_t row)
{
    const uint16_t ring_row = copy.top + row;
    return ring_row < copy.page.rows ? ring_row : ring_row - copy.page.rows;
}

void blank_row(uint16_t ring_row)
{
    fill_words(cells_of_row(ring_row), blank | copy.attribute << 8, written[ring_row]);
    written[ring_row] = 0;
}

// The top row, blanked, comes in as the bottom one.
void scroll_up(uint16_t lines)
{
    if (lines > copy.page.rows) lines = copy.page.rows;
    for (; lines > 0; --lines) {
        blank_row(copy.top);
        if (++copy.top == copy.page.rows) copy.top = 0;
    }
}

void mark_written(uint16_t ring_row, uint16_t up_to)
{
    if (written[ring_row] < up_to) written[ring_row] = up_to;
}

// A line's cells in view, from the page's `cell` on. The ring's rows follow
// the page's, so the cells are one run up to the ring's end; those past it
// are written at once, the rest wait for the send loop.
void hand_out_cells(uint16_t cell, const char* chars, uint16_t count, CellRun& cells)
{
    const uint16_t columns = copy.page.columns;
    uint16_t row = cell / columns, column = cell % columns;
    const uint16_t first_row = ring_row(row);
    for (uint16_t left = count; left > 0; column = 0) {
        const uint16_t end = left < columns - column ? column + left : columns;
        mark_written(ring_row(row++), end);
        left -= end - column;
    }
    const uint16_t index = first_row * columns + cell % columns, before_end = copy.cells - index;
    if (count <= before_end) {
        cells = {chars, count, ring + index, copy.attribute};
        return;
    }
    put_cells(ring, chars + before_end, count - before_end, copy.attribute);
    cells = {chars, before_end, ring + index, copy.attribute};
}

void start_pass(PaintRun& paint)
{
    const screen::Page& page = copy.page;
    paint = {cells_of_row(copy.top), copy.cells, page.segment, page.start, ring, ring + copy.cells};
    copy.pass_again = false;
}

void finish_pass(PaintRun& paint)
{
    const uint16_t before_end = static_cast<uint16_t>(paint.ring_end - paint.from);
    const uint16_t first = paint.count < before_end ? paint.count : before_end;
    far_write_words(paint.segment, paint.offset, paint.from, first);
    far_write_words(paint.segment, paint.offset + 2 * first, paint.ring_start, paint.count - first);
    paint.count = 0;
}

// Once a pass, from two places: one copy of the code.
[[gnu::noinline]] bool take_in_the_page()
{
    screen::Page page = screen::active_page();
    const uint32_t cells = static_cast<uint32_t>(page.rows) * page.columns;
    // The send loop paints a doubleword a step, and the ring starts over at
    // a row's start: whole doublewords in a row.
    if (cells > room || page.rows > room_rows || page.columns % 2 != 0) return false;
    copy.attribute = screen::line_attribute(page);
    if (page.column > page.columns) page.column = page.columns;
    copy.page = page;
    copy.cells = static_cast<uint16_t>(cells);
    copy.top = 0;
    far_read_words(page.segment, page.start, ring, copy.cells);
    for (uint16_t row = 0; row < page.rows; ++row) written[row] = page.columns;
    copy.holds_page = true;
    return true;
}

}  // namespace

bool holds_the_page() { return copy.holds_page || take_in_the_page(); }

// Where the line goes follows the cursor as a BIOS's teletype would move
// it: from the cursor on, wrapping at the right edge, the cursor then at
// the start of the row after the line; a cursor past the right edge counts
// as at it. The usual line after a line, at the bottom and within a row,
// takes the quick way.
void place_line(const char* chars, uint16_t count, SideWork& side)
{
    screen::Page& page = copy.page;
    const uint16_t columns = page.columns, bottom = page.rows - 1;
    if (page.row == bottom && page.column == 0 && count <= columns) {
        // The line takes the bottom row, which the scroll moves up one.
        const uint16_t line_row = ring_row(bottom);
        scroll_up(1);
        mark_written(line_row, count);
        side.cells = {chars, count, cells_of_row(line_row), copy.attribute};
    } else {
        uint16_t first = page.row * columns + page.column;  // the line's first cell in view
        uint16_t out_of_view = 0;
        const uint16_t end = page.column + count;  // from the start of the cursor's row
        const uint16_t next_row = page.row + (end > columns ? (end - 1) / columns + 1 : 1);
        page.row = next_row;
        if (next_row > bottom) {
            const uint16_t lines = next_row - bottom;
            scroll_up(lines);
            const uint16_t scrolled = lines * columns;
            if (scrolled > first) {
                out_of_view = scrolled - first < count ? scrolled - first : count;
                first = 0;
            } else {
                first -= scrolled;
            }
            page.row = bottom;
        }
        page.column = 0;
        hand_out_cells(first, chars + out_of_view, count - out_of_view, side.cells);
    }
    if (side.paint.count == 0)
        start_pass(side.paint);
    else
        copy.pass_again = true;
    copy.shows_lines = true;
}

void write_cells(CellRun& cells)
{
    put_cells(cells.to, cells.chars, cells.count, cells.attribute);
    cells.count = 0;
}

void show_all(PaintRun& paint)
{
    if (!copy.shows_lines) return;
    copy.shows_lines = copy.holds_page = false;
    finish_pass(paint);
    if (copy.pass_again) {
        start_pass(paint);
        finish_pass(paint);
    }
    bios::set_cursor(copy.page.number, static_cast<uint8_t>(copy.page.row), 0);
}

}  // namespace screen_copy
