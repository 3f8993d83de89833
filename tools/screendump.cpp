// SCRDUMP: writes the text screen to standard output, one row a line with
// CR LF, trailing blanks dropped, so that a test or the demo can read back
// what a program showed on the local console (run it with "> SCREEN.TXT").
#include "pc/bios.h"
#include "pc/dos.h"
#include "pc/far.h"
#include "pc/program.h"

namespace {
namespace bios_data {
constexpr uint16_t video_mode = 0x49;
constexpr uint16_t columns = 0x4A;
constexpr uint16_t page_offset = 0x4E;
constexpr uint16_t last_row = 0x84;  // EGA and later; 0 on older adapters
}  // namespace bios_data

constexpr uint8_t monochrome_mode = 7;
constexpr uint16_t monochrome_segment = 0xB000;
constexpr uint16_t colour_segment = 0xB800;
constexpr uint16_t widest_row = 132;

uint16_t row_count()
{
    uint8_t last = far_read8(bios::data_segment, bios_data::last_row);
    return last == 0 ? 25 : last + 1;
}
}  // namespace

void program_main()
{
    uint16_t segment = far_read8(bios::data_segment, bios_data::video_mode) == monochrome_mode
                           ? monochrome_segment : colour_segment;
    uint16_t columns = far_read16(bios::data_segment, bios_data::columns);
    if (columns > widest_row) columns = widest_row;
    uint16_t cell = far_read16(bios::data_segment, bios_data::page_offset);
    char row[widest_row + 2];
    for (uint16_t rows = row_count(); rows > 0; --rows) {
        uint16_t length = 0;
        for (uint16_t column = 0; column < columns; ++column, cell += 2) {
            row[column] = far_read8(segment, cell);
            if (row[column] != ' ') length = column + 1;
        }
        row[length] = '\r';
        row[length + 1] = '\n';
        dos::write_stdout(row, length + 2);
    }
    dos::end_program(0);
}
