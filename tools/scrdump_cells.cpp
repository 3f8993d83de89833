// SCRCELLS: writes the 80x25 cells of the text screen to standard output
// (run it with "> CELLS.BIN"): 4000 bytes, row by row, each cell its
// character and then its attribute, so that a test can read back the
// colours a program wrote in as well as the text.
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/far.h"
#include "pc/program.h"

namespace {
constexpr uint16_t video_mode = 0x49;   // in the BIOS data area
constexpr uint16_t page_offset = 0x4E;  // of the active page in video memory
constexpr uint8_t monochrome_mode = 7;
constexpr uint16_t row_bytes = 80 * 2;
constexpr uint16_t rows = 25;
}  // namespace

void program_main()
{
    const uint16_t segment = far_read8(bios::data_segment, video_mode) == monochrome_mode ? 0xB000 : 0xB800;
    uint16_t cell = far_read16(bios::data_segment, page_offset);
    char row[row_bytes];
    for (uint16_t r = 0; r < rows; ++r) {
        for (uint16_t i = 0; i < row_bytes; ++i) row[i] = static_cast<char>(far_read8(segment, cell++));
        dos::write_stdout(row, row_bytes);
    }
    dos::end_program(0);
}
