#include "relay/failure.h"

TextView message_of(Failure failure)
{
    switch (failure) {
    case Failure::none: break;
    case Failure::type_mismatch: return "Type mismatch";
    case Failure::bad_file_name_or_number: return "Bad file name or number";
    case Failure::bad_file_name: return "Bad file name";
    case Failure::device_unavailable: return "Device unavailable";
    case Failure::path_not_found: return "Path not found";
    case Failure::permission_denied: return "Permission denied";
    case Failure::path_file_access_error: return "Path/File access error";
    case Failure::file_not_found: return "File not found";
    case Failure::disk_not_ready: return "Disk not ready";
    case Failure::disk_media_error: return "Disk-media error";
    case Failure::device_io_error: return "Device I/O error";
    case Failure::out_of_string_space: return "Out of string space";
    case Failure::illegal_function_call: return "Illegal function call";
    }
    return "";
}
