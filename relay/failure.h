#pragma once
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
