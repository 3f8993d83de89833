#include "clock/failure.h"

#include "pc/screen.h"

namespace {

struct Message {
    uint16_t code;
    TextView text;
};

// DOS's own wording for its error codes and for the disk faults that the
// critical-error handler turned into failed calls.
constexpr Message dos_errors[] = {
    {dos::error::file_not_found, "File not found"},
    {dos::error::path_not_found, "Path not found"},
    {dos::error::too_many_open_files, "Too many open files"},
    {dos::error::access_denied, "Access denied"},
    {dos::error::invalid_handle, "Invalid handle"},
    {dos::error::invalid_drive, "Invalid drive"},
    {dos::error::sharing_violation, "Sharing violation"},
    {dos::error::lock_violation, "Lock violation"},
};
constexpr Message disk_faults[] = {
    {dos::disk_fault::unknown_unit, "Unknown unit"},
    {dos::disk_fault::drive_not_ready, "Not ready"},
    {dos::disk_fault::unknown_media, "Unknown media type"},
};
constexpr TextView other_failure = "General failure";

template <size_t N>
TextView message_for(const Message (&table)[N], uint16_t code)
{
    for (const Message& m : table)
        if (m.code == code) return m.text;
    return other_failure;
}

}  // namespace

void end_with_file_failure(dos::Result failed, TextView file_name)
{
    TextView message = failed.error == dos::error::critical_fail ? message_for(disk_faults, dos::take_disk_fault())
                                                                  : message_for(dos_errors, failed.error);
    Text<160> line;
    line.append(message.chars, message.length);
    line.append(" - ", 3);
    line.append(file_name.chars, file_name.length);
    screen::write_line(line.chars, line.length);
    dos::end_program(failure_status);
}

void end_with_refused_time()
{
    constexpr TextView message = "Invalid time";
    screen::write_line(message.chars, message.length);
    dos::end_program(failure_status);
}
