// SCRCELLS: writes the 80x25 cells of the text screen to standard output
// (run it with "> CELLS.BIN"): 4000 bytes, row by row, each cell its
// character and then its attribute, so that a test can read back the
// colours a program wrote in as well as the text.
#include "pc/dos_services.h"
#include "pc/far.h"
#include "pc/program.h"
#include "pc/screen.h"

namespace {
constexpr uint16_t columns = 80;
constexpr uint16_t rows = 25;
}  // namespace

void program_main()
{
    const screen::Page page = screen::active_page();
    char row[2 * columns];
    for (uint16_t r = 0; r < rows; ++r) {
        for (uint16_t i = 0; i < sizeof row; ++i) row[i] = static_cast<char>(far_read8(page.segment, page.offset_of(r, 0) + i));
        dos::write_stdout(row, sizeof row);
    }
    dos::end_program(0);
}
