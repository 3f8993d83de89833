#include "relay/failure.h"

#include "pc/dos_services.h"

namespace {

Failure failure_of_disk_fault(uint16_t fault)
{
    switch (fault) {
    case dos::disk_fault::drive_not_ready: return Failure::disk_not_ready;
    case dos::disk_fault::unknown_media: return Failure::disk_media_error;
    case dos::disk_fault::unknown_unit: return Failure::device_unavailable;
    case dos::disk_fault::sharing_violation:
    case dos::disk_fault::lock_violation: return Failure::permission_denied;
    default: return Failure::device_io_error;
    }
}

bool is_sharing_error(uint16_t error)
{
    return error == dos::error::sharing_violation || error == dos::error::lock_violation;
}

Failure failure_of_open_error(uint16_t error)
{
    if (is_sharing_error(error)) return Failure::permission_denied;
    switch (error) {
    // A drive that does not exist reaches DOS only in a path from its root
    // ("Q:\X"): its root directory is then what is not there.
    case dos::error::path_not_found:
    case dos::error::invalid_drive: return Failure::path_not_found;
    case dos::error::access_denied: return Failure::path_file_access_error;
    default: return Failure::file_not_found;
    }
}

Failure failure_of_read_error(uint16_t error)
{
    return is_sharing_error(error) ? Failure::permission_denied : Failure::path_file_access_error;
}

// A disk fault outweighs whatever DOS answered: before DOS 3.10 the
// critical-error handler can only let the call pretend to succeed.
Failure outcome_of(const dos::Result& result, Failure (*failure_of_error)(uint16_t))
{
    const uint16_t fault = dos::take_disk_fault();
    if (fault != dos::disk_fault::none) return failure_of_disk_fault(fault);
    return result.failed() ? failure_of_error(result.error) : Failure::none;
}

}  // namespace

Failure failure_of_open(const dos::Result& result) { return outcome_of(result, failure_of_open_error); }

Failure failure_of_read(const dos::Result& result) { return outcome_of(result, failure_of_read_error); }

// By Failure, in its order, each closed by a zero byte: smaller than a
// switch over them or a table of pointers.
constexpr char messages[] =
    "" "\0"  // none
    "Type mismatch" "\0"
    "Bad file name or number" "\0"
    "Bad file name" "\0"
    "Device unavailable" "\0"
    "Path not found" "\0"
    "Permission denied" "\0"
    "Path/File access error" "\0"
    "File not found" "\0"
    "Disk not ready" "\0"
    "Disk-media error" "\0"
    "Device I/O error" "\0"
    "Out of string space" "\0"
    "Illegal function call";

constexpr int count_of_texts()
{
    int count = 1;
    for (char c : messages) count += c == 0;
    return count - 1;  // the array's own closing zero
}
static_assert(count_of_texts() == static_cast<int>(Failure::illegal_function_call) + 1);  // one a failure

TextView message_of(Failure failure)
{
    const char* text = messages;
    for (uint8_t skip = static_cast<uint8_t>(failure); skip > 0; --skip)
        while (*text++ != 0) {}
    uint16_t length = 0;
    while (text[length] != 0) ++length;
    return TextView(text, length);
}
