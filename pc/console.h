#pragma once
#include <stdint.h>

#include "pc/screen_copy.h"
#include "pc/side_work.h"
#include "pc/text.h"

// One whole console line: straight into the text screen when standard output
// is the console, else to standard output followed by CR LF.
void show_line(const char* chars, uint16_t count);

// The same for lines that follow one another quickly, in parts, after
// get_ready_to_show_lines has done before the first line what is slow: ask
// DOS where lines go and take the screen into the console's copy. The first
// takes the line with its CR LF joined and does at once what is cheap: on
// the screen, it places the line in the console's copy of the screen
// (screen_copy.h) and hands out the line's cells to be written there, while
// the copy goes on to video memory as the send loop's work; redirected, it
// gathers the line with the lines before it that stand right before it in
// memory, for one DOS write of many. finish_showing writes the cells that
// the caller did not write meanwhile.
void get_ready_to_show_lines();
void begin_showing_line(TextView line_and_crlf, SideWork& side);
[[gnu::always_inline]] inline void finish_showing(CellRun& cells)
{
    if (cells.count > 0) screen_copy::write_cells(cells);
}

// What is still to be shown of the lines so far, the gathered run and the
// cells in `cells`, is borrowed: it points into the file's block or the line
// storage, wherever each line was read, and is good only while that text
// stays. So whoever shows lines this way keeps one rule. Before anything that
// may read the file again, let_go_of_file_text gives DOS the gathered run and
// moves the cells' characters into the console's own room, where a screen's
// worth fits (more are written into the copy at once). Before the lines'
// pass ends, however it ends, show_everything_held writes it all and brings
// the screen up to the copy.
void let_go_of_file_text(CellRun& cells);
void show_everything_held(SideWork& side);
