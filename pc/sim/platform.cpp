// The platform headers on the host, all answered by the simulated PC.
#include <cstring>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/far.h"
#include "pc/port_guard.h"
#include "pc/ports.h"
#include "pc/receive_handler.h"
#include "pc/sim/machine.h"

using sim::pc;

// ports.h

uint8_t in8(uint16_t port) { return pc().in8(port); }
void out8(uint16_t port, uint8_t value) { pc().out8(port, value); }
// Edges are still latched while the flag is clear: raise_pending_interrupts samples the lines
// before it looks at the flag.
void disable_interrupts() { pc().interrupts_enabled = false; }

void enable_interrupts()
{
    pc().interrupts_enabled = true;
    // A request latched while interrupts were off is delivered here, before the call returns,
    // unless a handler is already running or the CPU takes interrupts itself.
    pc().raise_pending_interrupts();
}

// The table has 256 entries, so no uint8_t number can index past it.
FarPtr get_vector(uint8_t number) { return pc().vectors[number]; }
void set_vector(uint8_t number, FarPtr handler) { pc().vectors[number] = handler; }

// receive_handler.h

FarPtr prepare_receive_handler(uint16_t uart_base, FarPtr previous)
{
    return pc().prepare_receive_handler(uart_base, previous);
}

// port_guard.h

void guard_port(const PortRestore& restore) { pc().port_guard = restore; }
void give_port_back() { pc().give_port_back(); }

// far.h: offsets wrap inside their segment, as in real mode.

static uint8_t& far_byte(uint16_t segment, uint16_t offset) { return pc().byte_at(segment, offset); }

// The far writes below all end here, so that on_video_write sees each byte. The address is reduced
// to 20 bits just as byte_at does it, so the hook is told the byte that really changed.
static void far_set8(uint16_t segment, uint16_t offset, uint8_t value)
{
    far_byte(segment, offset) = value;
    pc().program_wrote((segment * 16u + offset) & 0xFFFFF, value);
}

static void far_set16(uint16_t segment, uint16_t offset, uint16_t value)
{
    far_set8(segment, offset, value & 0xFF);
    // The sum narrows to 16 bits in the call: a word at offset FFFFh has its high byte at offset 0
    // of the same segment.
    far_set8(segment, offset + 1, value >> 8);
}

uint8_t far_read8(uint16_t segment, uint16_t offset)
{
    ++pc().far_calls;
    return far_byte(segment, offset);
}

uint16_t far_read16(uint16_t segment, uint16_t offset)
{
    ++pc().far_calls;
    return far_byte(segment, offset) | far_byte(segment, offset + 1) << 8;
}

void far_fill16(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count)
{
    ++pc().far_calls;
    for (uint16_t i = 0; i < count; ++i) far_set16(segment, offset + 2 * i, value);
}

// The character is the low byte of a cell and the attribute the high one: 'A' (41h) in attribute
// 07h is the word 0741h. Without the cast, a character from 80h up could sign-extend over the
// attribute.
void far_write_cells(uint16_t segment, uint16_t offset, const char* chars, uint16_t count, uint8_t attribute)
{
    ++pc().far_calls;
    for (uint16_t i = 0; i < count; ++i)
        far_set16(segment, offset + 2 * i, static_cast<uint8_t>(chars[i]) | attribute << 8);
}

void far_write_words(uint16_t segment, uint16_t offset, const uint16_t* words, uint16_t count)
{
    ++pc().far_calls;
    for (uint16_t i = 0; i < count; ++i) far_set16(segment, offset + 2 * i, words[i]);
}

void far_read_words(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count)
{
    ++pc().far_calls;
    // Assembled here and not through far_read16, so that the whole run counts as one far call.
    for (uint16_t i = 0; i < count; ++i)
        words[i] = far_byte(segment, offset + 2 * i) | far_byte(segment, offset + 2 * i + 1) << 8;
}

// bios.h

void bios::set_cursor(uint8_t page, uint8_t row, uint8_t column)
{
    pc().set_page_cursor(page, row, column);
}

void bios::scroll_up(uint8_t lines, uint16_t corner, uint8_t attribute)
{
    // The corner is the bottom right cell, row in the high byte and column in the low, both from
    // 0: 184Fh gives 25 rows and 80 columns.
    pc().scroll_up(lines, (corner >> 8) + 1, (corner & 0xFF) + 1, attribute);
}

uint32_t bios::ticks()
{
    const uint32_t now = pc().ticks;
    // The caller gets the count from before the step; after ticks_a_day - 1 the next read gives 0.
    pc().ticks = (now + 1) % bios::ticks_a_day;
    return now;
}

// dos_services.h

dos::Version dos::version() { return pc().dos_version; }
const char* dos::command_tail() { return pc().place_command_tail(); }
uint16_t dos::code_segment() { return pc().program_segment; }
dos::Result dos::open_for_reading(const char* zero_terminated_name)
{
    const Result result = pc().open(zero_terminated_name);
    // This may throw ProgramEnded, and the result then never reaches the program. Otherwise the
    // fault is kept for take_disk_fault.
    pc().answer_critical_error();
    return result;
}

dos::Result dos::read(Handle handle, char* buffer, uint16_t count)
{
    const Result result = pc().read(handle, buffer, count);
    pc().answer_critical_error();
    return result;
}
void dos::close(Handle handle) { pc().close(handle); }
bool dos::is_device(Handle handle) { return pc().is_device(handle); }

// Taking the fault clears it. File calls that meet no fault leave an untaken one in place.
uint16_t dos::take_disk_fault()
{
    const uint16_t fault = pc().pending_disk_fault;
    pc().pending_disk_fault = disk_fault::none;
    return fault;
}

bool dos::drive_exists(char letter) { return pc().drive_exists(letter); }
bool dos::stdout_is_console() { return !pc().stdout_redirected; }
bool dos::stdin_is_console() { return !pc().stdin_redirected; }
void dos::write_stdout(const char* chars, uint16_t count) { pc().write_stdout(chars, count); }

void dos::wait_for_fresh_key()
{
    // Keys typed ahead go first, so that only one from keys_typed_while_waiting can answer the
    // wait. With none there the wait still returns.
    pc().flush_keys();
    pc().key_wait_happened = true;
    pc().take_key();
}

dos::Time dos::get_time() { return pc().read_clock(); }
bool dos::set_time(Time time) { return pc().set_clock(time); }

void dos::install_program_handlers() { pc().program_handlers_installed = true; }

// The exception unwinds to sim::run, which returns the status.
void dos::end_program(uint8_t status) { throw sim::ProgramEnded{status}; }

// The message goes out as AH=09h writes it, to standard output up to the "$";
// int 20h then ends the program with status 0.
void dos::refuse_to_start(const char* dollar_terminated_message)
{
    // The message must hold a "$", since the length is measured up to it: "No$" writes two
    // characters.
    const char* end = std::strchr(dollar_terminated_message, '$');
    write_stdout(dollar_terminated_message, static_cast<uint16_t>(end - dollar_terminated_message));
    end_program(0);
}
