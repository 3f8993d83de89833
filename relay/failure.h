#pragma once
#include "pc/dos_services.h"
#include "pc/text.h"

// The failures the relay reports, each with the message its error report carries.
enum class Failure : uint8_t {
    none,
    type_mismatch,
    bad_file_name_or_number,
    bad_file_name,
    device_unavailable,
    path_not_found,
    permission_denied,
    path_file_access_error,
    file_not_found,
    disk_not_ready,
    disk_media_error,
    device_io_error,
    out_of_string_space,
    illegal_function_call,
};

TextView message_of(Failure failure);

// What an open or a read of the file came to, by the DOS error or disk fault
// behind it; Failure::none when it worked.
Failure failure_of_open(const dos::Result& result);
Failure failure_of_read(const dos::Result& result);
