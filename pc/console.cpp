// Console lines go to the screen or to standard output, whichever DOS says
// standard output is. DOS is asked once: the answer holds for the whole run,
// and asking costs a DOS call that a line should not pay.
#include "pc/console.h"

#include "pc/dos.h"
#include "pc/screen.h"
// copy_in_words: each target's own copy, found on its include path.
#include "text_scan.h"

namespace {

enum class Output : uint8_t { not_asked, screen, standard_output };  // zero, as a fresh program starts
Output output;

Output where_lines_go()
{
    if (output == Output::not_asked) output = dos::stdout_is_console() ? Output::screen : Output::standard_output;
    return output;
}

// Redirected lines wait here for one DOS write, which costs about as much
// as the line's own work whatever its length.
Text<2048> gathered;

}  // namespace

void write_gathered_lines()
{
    // To DOS a write of no bytes means "truncate here", not "write nothing".
    if (gathered.length > 0) dos::write_stdout(gathered.chars, gathered.length);
    gathered.clear();
}

namespace {

void gather(const char* chars, uint16_t count)
{
    if (count > gathered.capacity - gathered.length) write_gathered_lines();
    if (count > gathered.capacity) return dos::write_stdout(chars, count);
    copy_in_words(gathered.chars + gathered.length, chars, count);
    gathered.length += count;
}

}  // namespace

void begin_showing_line(TextView line_and_crlf, CellRun& cells)
{
    if (where_lines_go() == Output::screen)
        screen::place_next_line(line_and_crlf.chars, static_cast<uint16_t>(line_and_crlf.length - 2), cells);
    else
        gather(line_and_crlf.chars, line_and_crlf.length);
}

void finish_showing(CellRun& cells)
{
    if (cells.count > 0) screen::write_cells(cells);
}

void show_line(const char* chars, uint16_t count)
{
    if (where_lines_go() == Output::screen) return screen::write_line(chars, count);
    gather(chars, count);
    gather("\r\n", 2);
    write_gathered_lines();
}
