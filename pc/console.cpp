// Console lines go to the screen or to standard output, whichever DOS says
// standard output is. DOS is asked once: the answer holds for the whole run,
// and asking costs a DOS call that a line should not pay.
#include "pc/console.h"

#include "pc/dos.h"
#include "pc/screen.h"

namespace {

enum class Output : uint8_t { not_asked, screen, standard_output };  // zero, as a fresh program starts
Output output;

Output where_lines_go()
{
    if (output == Output::not_asked) output = dos::stdout_is_console() ? Output::screen : Output::standard_output;
    return output;
}

}  // namespace

void prepare_to_show(const char* chars, uint16_t count)
{
    if (where_lines_go() == Output::screen) screen::prepare_line(chars, count);
}

void show_line(const char* chars, uint16_t count)
{
    if (where_lines_go() == Output::screen) {
        screen::write_prepared_line(chars, count);
        return;
    }
    // To DOS a write of no bytes means "truncate here", not "write nothing".
    if (count > 0) dos::write_stdout(chars, count);
    dos::write_stdout("\r\n", 2);
}
