// Console lines go to the screen or to standard output, whichever DOS says
// standard output is. DOS is asked once: the answer holds for the whole run,
// and asking costs a DOS call that a line should not pay.
#include "pc/console.h"

#include "pc/dos_services.h"
#include "pc/screen.h"
// copy_in_words: each target's own copy, found on its include path.
#include "text_scan.h"

namespace {

enum class Output : uint8_t { not_asked, screen, standard_output };  // zero, as a fresh program starts
Output output;

[[gnu::always_inline]] inline Output where_lines_go()
{
    if (output == Output::not_asked) output = dos::stdout_is_console() ? Output::screen : Output::standard_output;
    return output;
}

// Redirected lines wait where they stand, as one run of text: a line taken
// in place in the file's block follows the line before it there, so a run
// of them goes to DOS in one write and is never copied. One DOS write costs
// about as much as a short line's own work.
TextView gathered(nullptr, 0);

void write_gathered_lines()
{
    // To DOS a write of no bytes means "truncate here", not "write nothing".
    if (gathered.length > 0) dos::write_stdout(gathered.chars, gathered.length);
    gathered.length = 0;
}

// Text that does not follow the run where it stands starts a new one, the
// run before it written first.
[[gnu::always_inline]] inline void gather(const char* chars, uint16_t count)
{
    if (chars != gathered.chars + gathered.length) {
        write_gathered_lines();
        gathered.chars = chars;
    }
    gathered.length += count;
}

}  // namespace

void get_ready_to_show_lines()
{
    if (where_lines_go() == Output::screen) screen_copy::holds_the_page();
}

// DOS has been asked already: the lines' pass got ready first.
void begin_showing_line(TextView line_and_crlf, SideWork& side)
{
    if (output == Output::standard_output) return gather(line_and_crlf.chars, line_and_crlf.length);
    const uint16_t count = static_cast<uint16_t>(line_and_crlf.length - 2);
    if (screen_copy::holds_the_page())
        screen_copy::place_line(line_and_crlf.chars, count, side);
    else
        screen::write_line(line_and_crlf.chars, count);
}

namespace {

// Room for the characters of a screen of 80 by 25: a line's cells wait
// there for the send loop rather than being written at once, since the read
// that follows leaves the line idle already. More are written at once.
char held[80 * 25];

void hold_cells(CellRun& cells)
{
    if (cells.count > sizeof held) return finish_showing(cells);
    copy_in_words(held, cells.chars, cells.count);
    cells.chars = held;
}

}  // namespace

void let_go_of_file_text(CellRun& cells)
{
    hold_cells(cells);
    write_gathered_lines();
}

void show_everything_held(SideWork& side)
{
    finish_showing(side.cells);
    screen_copy::show_all(side.paint);
    write_gathered_lines();
}

void show_line(const char* chars, uint16_t count)
{
    if (where_lines_go() == Output::screen) return screen::write_line(chars, count);
    gather(chars, count);
    gather("\r\n", 2);
    write_gathered_lines();
}
