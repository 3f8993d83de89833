// SCRDUMP: writes the text screen to standard output, one row a line with
// CR LF, trailing blanks dropped, so that a test or the demo can read back
// what a program showed on the local console (run it with "> SCREEN.TXT").
#include "pc/dos_services.h"
#include "pc/far.h"
#include "pc/program.h"
#include "pc/screen.h"

namespace {
constexpr uint16_t widest_row = 132;
}

void program_main()
{
    const screen::Page page = screen::active_page();
    const uint16_t columns = page.columns < widest_row ? page.columns : widest_row;
    char row[widest_row + 2];
    for (uint16_t r = 0; r < page.rows; ++r) {
        uint16_t length = 0;
        for (uint16_t column = 0; column < columns; ++column) {
            row[column] = far_read8(page.segment, page.offset_of(r, column));
            if (row[column] != ' ') length = column + 1;
        }
        row[length] = '\r';
        row[length + 1] = '\n';
        dos::write_stdout(row, length + 2);
    }
    dos::end_program(0);
}
