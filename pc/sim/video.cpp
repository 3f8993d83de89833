// The text screen and the video BIOS's state in its data area at 0040h.
#include <algorithm>

#include "pc/sim/machine.h"

namespace sim {

namespace {

constexpr uint16_t blank_cell = 0x0720;  // a blank in light grey on black

}  // namespace

uint8_t Machine::bios_byte(uint16_t offset) const { return memory[bios::data_segment * 16u + offset]; }

uint16_t Machine::bios_word(uint16_t offset) const { return bios_byte(offset) | bios_byte(offset + 1) << 8; }

static void set_bios_word(Machine& machine, uint16_t offset, uint16_t value)
{
    machine.bios_data(offset) = value & 0xFF;
    machine.bios_data(offset + 1) = value >> 8;
}

uint16_t Machine::video_segment() const
{
    return bios_byte(bios::data::video_mode) == bios::monochrome_mode ? bios::monochrome_segment : bios::colour_segment;
}

// Sets the mode as the video BIOS does: the adapter's memory blanked, the
// cursor of every page at the top left.
void Machine::set_monochrome(bool mono)
{
    bios_data(bios::data::video_mode) = mono ? bios::monochrome_mode : bios::colour_mode;
    set_bios_word(*this, bios::data::crtc_port, mono ? 0x3B4 : 0x3D4);
    set_bios_word(*this, bios::data::cursor_shape, mono ? 0x0B0C : 0x0607);
    bios_data(bios::data::character_height) = mono ? 14 : 16;
    const size_t start = video_segment() * 16u, size = mono ? 0x1000 : 0x8000;
    for (size_t at = start; at < start + size; at += 2) {
        memory[at] = blank_cell & 0xFF;
        memory[at + 1] = blank_cell >> 8;
    }
    for (int page = 0; page < 8; ++page) set_bios_word(*this, bios::data::cursors + 2 * page, 0);
    set_active_page(0);
}

// Rows 0 leaves the count at zero, as BIOSes older than the EGA do (they mean 25).
void Machine::set_rows(int rows)
{
    bios_data(bios::data::rows_less_one) = static_cast<uint8_t>(rows > 0 ? rows - 1 : 0);
    set_columns(bios_word(bios::data::columns));
}

// The BIOS rounds a page up to whole kilobytes (80x25 takes 4096 bytes).
void Machine::set_columns(int columns)
{
    set_bios_word(*this, bios::data::columns, static_cast<uint16_t>(columns));
    const int bytes = columns * screen_rows() * 2;
    set_bios_word(*this, bios::data::page_size, static_cast<uint16_t>((bytes + 0x3FF) & ~0x3FF));
}

void Machine::set_active_page(int page)
{
    bios_data(bios::data::active_page) = static_cast<uint8_t>(page);
    set_bios_word(*this, bios::data::page_offset, static_cast<uint16_t>(page * bios_word(bios::data::page_size)));
}

size_t Machine::cell_address(int row, int column) const
{
    const int columns = bios_word(bios::data::columns);
    return video_segment() * 16u + bios_word(bios::data::page_offset) + 2u * (row * columns + column);
}

std::string Machine::screen_row(int row) const
{
    std::string text;
    for (int column = 0; column < bios_word(bios::data::columns); ++column)
        text += static_cast<char>(memory[cell_address(row, column)]);
    return text;
}

std::string Machine::screen_attributes(int row) const
{
    std::string attributes;
    for (int column = 0; column < bios_word(bios::data::columns); ++column)
        attributes += static_cast<char>(memory[cell_address(row, column) + 1]);
    return attributes;
}

// The BIOS keeps a cursor for each page: the active page's is the one shown.
uint16_t Machine::cursor_offset() const { return bios::data::cursors + 2 * bios_byte(bios::data::active_page); }

int Machine::cursor_row() const { return bios_word(cursor_offset()) >> 8; }

int Machine::cursor_column() const { return bios_word(cursor_offset()) & 0xFF; }

int Machine::screen_rows() const
{
    const int rows_less_one = bios_byte(bios::data::rows_less_one);
    return rows_less_one ? rows_less_one + 1 : 25;
}

void Machine::scroll_up(int lines, int rows, int columns, uint8_t attribute)
{
    if (lines == 0 || lines > rows) lines = rows;
    for (int row = 0; row + lines < rows; ++row)
        for (int column = 0; column < columns; ++column)
            for (int byte = 0; byte < 2; ++byte)
                memory[cell_address(row, column) + byte] = memory[cell_address(row + lines, column) + byte];
    for (int row = rows - lines; row < rows; ++row)
        for (int at = 0; at < columns; ++at) {
            memory[cell_address(row, at)] = ' ';
            memory[cell_address(row, at) + 1] = attribute;
        }
}

// DOS's console driver writes through the BIOS teletype: control characters
// move the cursor, tabs go to the next multiple of eight, the rest keep the
// attribute of their cell. The row that scrolls in takes the attribute under
// the cursor.
void Machine::teletype(char c)
{
    const int columns = bios_word(bios::data::columns), rows = screen_rows();
    int row = cursor_row(), column = cursor_column();
    auto line_feed = [&] {
        if (row + 1 < rows) {
            ++row;
            return;
        }
        scroll_up(1, rows, columns, memory[cell_address(row, column) + 1]);
    };
    switch (c) {
    case '\a':
        return;
    case '\b':
        if (column > 0) --column;
        break;
    case '\t':
        do teletype(' ');
        while (cursor_column() % 8 != 0);
        return;
    case '\n':
        line_feed();
        break;
    case '\r':
        column = 0;
        break;
    default:
        memory[cell_address(row, column)] = static_cast<uint8_t>(c);
        if (++column == columns) {
            column = 0;
            line_feed();
        }
    }
    set_cursor(row, column);
}

void Machine::set_cursor(int row, int column)
{
    set_bios_word(*this, cursor_offset(), static_cast<uint16_t>(row << 8 | column));
}

void Machine::set_page_cursor(int page, int row, int column)
{
    ++cursor_updates;
    const uint16_t cursor = bios::data::cursors + 2 * page;
    bios_data(cursor) = static_cast<uint8_t>(column);
    bios_data(cursor + 1) = static_cast<uint8_t>(row);
}

}  // namespace sim
