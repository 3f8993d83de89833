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
constexpr uint16_t room = 80 * 50;
uint16_t ring[room];

struct Copy {
    bool holds_page;
    screen::Page page;  // its row and column: the cursor, within the page
    uint16_t cells;     // the page's: rows times columns
    uint16_t top;       // the ring's row at the top of the page
    uint8_t attribute;
    bool pass_again;    // the copy changed after the pass under way began
};
Copy copy;

// The ring's index of a cell counted from the page's top left.
uint16_t ring_index(uint16_t cell)
{
    const uint16_t index = copy.top * copy.page.columns + cell;
    return index < copy.cells ? index : index - copy.cells;
}

// Cells from `cell` on, as far as the ring's end.
uint16_t up_to_ring_end(uint16_t index, uint16_t count)
{
    const uint16_t left = copy.cells - index;
    return count < left ? count : left;
}

void blank_cells(uint16_t cell, uint16_t count)
{
    const uint16_t index = ring_index(cell), before_end = up_to_ring_end(index, count);
    const uint16_t blank_cell = blank | copy.attribute << 8;
    fill_words(ring + index, blank_cell, before_end);
    fill_words(ring, blank_cell, count - before_end);
}

// The rows scrolled in at the bottom come blank; a scroll of the whole
// page or more blanks all of it.
void scroll_up(uint16_t lines)
{
    const screen::Page& page = copy.page;
    if (lines >= page.rows) {
        copy.top = 0;
        return blank_cells(0, copy.cells);
    }
    copy.top += lines;
    if (copy.top >= page.rows) copy.top -= page.rows;
    blank_cells((page.rows - lines) * page.columns, lines * page.columns);
}

// A line's cells that run past the ring's end are written at once; the
// rest wait for the send loop.
void hand_out_cells(uint16_t cell, const char* chars, uint16_t count, CellRun& cells)
{
    const uint16_t index = ring_index(cell), before_end = up_to_ring_end(index, count);
    put_cells(ring, chars + before_end, count - before_end, copy.attribute);
    cells = {chars, before_end, ring + index, copy.attribute};
}

void start_pass(PaintRun& paint)
{
    const screen::Page& page = copy.page;
    paint = {ring + copy.top * page.columns, copy.cells, page.segment, page.start, ring, ring + copy.cells};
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

}  // namespace

bool holds_the_page()
{
    if (copy.holds_page) return true;
    screen::Page page = screen::active_page();
    const uint32_t cells = static_cast<uint32_t>(page.rows) * page.columns;
    // The send loop paints a doubleword a step, and the ring starts over at
    // a row's start: whole doublewords in a row.
    if (cells > room || page.columns % 2 != 0) return false;
    copy.attribute = screen::line_attribute(page);
    if (page.column > page.columns) page.column = page.columns;
    copy.page = page;
    copy.cells = static_cast<uint16_t>(cells);
    copy.top = 0;
    far_read_words(page.segment, page.start, ring, copy.cells);
    copy.holds_page = true;
    return true;
}

// Where the line goes follows the cursor as a BIOS's teletype would move
// it: from the cursor on, wrapping at the right edge, the cursor then at
// the start of the row after the line; a cursor past the right edge counts
// as at it. The usual line after a line, at the bottom and within a row,
// takes the quick way.
void place_line(const char* chars, uint16_t count, SideWork& side)
{
    screen::Page& page = copy.page;
    const uint16_t columns = page.columns, bottom = page.rows - 1;
    uint16_t first;  // the line's first cell in view, from the page's top left
    uint16_t out_of_view = 0;
    if (page.row == bottom && page.column == 0 && count <= columns) {
        scroll_up(1);
        first = (bottom - 1) * columns;
    } else {
        first = page.row * columns + page.column;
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
    }
    hand_out_cells(first, chars + out_of_view, count - out_of_view, side.cells);
    if (side.paint.count == 0)
        start_pass(side.paint);
    else
        copy.pass_again = true;
}

void write_cells(CellRun& cells)
{
    put_cells(cells.to, cells.chars, cells.count, cells.attribute);
    cells.count = 0;
}

void show_all(PaintRun& paint)
{
    if (!copy.holds_page) return;
    finish_pass(paint);
    if (copy.pass_again) {
        start_pass(paint);
        finish_pass(paint);
    }
    bios::set_cursor(copy.page.number, static_cast<uint8_t>(copy.page.row), 0);
    copy.holds_page = false;
}

}  // namespace screen_copy
