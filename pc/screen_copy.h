#pragma once
#include <stdint.h>

#include "pc/side_work.h"

// The relay's lines on the text screen, kept in a copy of the active page
// in the program's own memory. A scroll there moves no cell: the copy is a
// ring of rows whose top row steps on. The send loop takes the copy to
// video memory while the UART is busy, the whole page a pass; lines that
// come faster than a pass scroll in together, a pass taking whatever the
// copy holds. So the screen may lag behind the lines, never ahead: a line
// reaches the copy only once it has been sent.
namespace screen_copy {
// Whether the copy holds the active page; if not, it takes the page in with
// its cursor, if the page fits. A pass of lines asks before its first line
// goes out: reading a page of slow video memory would leave the line idle.
bool holds_the_page();
// Scrolls the copy to make room for the line and puts the cursor after it;
// the line's cells that stay in view are handed out in `side.cells` for the
// send loop to write into the copy. Starts a pass over the page when none is
// under way; else the page takes another pass after it.
void place_line(const char* chars, uint16_t count, SideWork& side);
// Writes what is left of cells into the copy.
void write_cells(CellRun& cells);
// Brings the screen up to the copy, puts the page's cursor where the lines
// left it (a pass that showed none leaves both alone) and lets the page go:
// a later pass takes it in afresh.
void show_all(PaintRun& paint);
}  // namespace screen_copy
