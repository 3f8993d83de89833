#include "clock/failure.h"

#include "pc/screen.h"

namespace {

// Packed: a code and a zero-terminated text take five bytes, and a table
// of them needs no alignment.
struct [[gnu::packed]] Message {
    uint8_t code;
    const char* text;
};

// DOS's own wording for its error codes and for the disk faults that the
// critical-error handler turned into failed calls.
alignas(1) constexpr Message dos_errors[] = {
    {dos::error::file_not_found, "File not found"},
    {dos::error::path_not_found, "Path not found"},
    {dos::error::too_many_open_files, "Too many open files"},
    {dos::error::access_denied, "Access denied"},
    {dos::error::invalid_handle, "Invalid handle"},
    {dos::error::invalid_drive, "Invalid drive"},
    {dos::error::sharing_violation, "Sharing violation"},
    {dos::error::lock_violation, "Lock violation"},
};
alignas(1) constexpr Message disk_faults[] = {
    {dos::disk_fault::unknown_unit, "Unknown unit"},
    {dos::disk_fault::drive_not_ready, "Not ready"},
    {dos::disk_fault::unknown_media, "Unknown media type"},
};
const char* message_for(const Message* from, const Message* to, uint16_t code)
{
    for (; from != to; ++from)
        if (from->code == code) return from->text;
    return "General failure";
}

template <size_t N>
const char* message_for(const Message (&table)[N], uint16_t code)
{
    return message_for(table, table + N, code);
}

char* copy(char* to, const char* zero_terminated)
{
    while (*zero_terminated != 0) *to++ = *zero_terminated++;
    return to;
}

[[noreturn]] void end_with(const char* line, const char* line_end)
{
    screen::write_line(line, static_cast<uint16_t>(line_end - line));
    dos::end_program(failure_status);
}

}  // namespace

void end_with_file_failure(dos::Result failed, TextView file_name)
{
    // The longest message, " - " and the longest name DOS hands over fit.
    char line[160];
    const char* message = failed.error == dos::error::critical_fail
                              ? message_for(disk_faults, dos::take_disk_fault())
                              : message_for(dos_errors, failed.error);
    char* end = copy(line, message);
    static constexpr char separator[] = " - ";
    __builtin_memcpy(end, separator, sizeof separator - 1);
    end += sizeof separator - 1;
    __builtin_memcpy(end, file_name.chars, file_name.length);
    end_with(line, end + file_name.length);
}

void end_with_refused_time()
{
    static constexpr char message[] = "Invalid time";
    end_with(message, message + sizeof message - 1);
}
