#pragma once
// DOS error codes and disk fault codes, each with the message that the
// relay's error report carries for it.
#include <cstdint>
#include <string>

#include "pc/dos_services.h"

namespace relay_test {

struct CodeCase {
    uint16_t code;
    std::string message;
};

inline const CodeCase open_errors[] = {
    {dos::error::file_not_found, "File not found"},
    {dos::error::path_not_found, "Path not found"},
    {dos::error::access_denied, "Path/File access error"},
    {dos::error::sharing_violation, "Permission denied"},
    {dos::error::lock_violation, "Permission denied"},
    {dos::error::invalid_drive, "Path not found"},  // a rooted path on a missing drive
    {dos::error::too_many_open_files, "File not found"},
};

// Reads that DOS refuses without a disk fault.
inline const CodeCase read_errors[] = {
    {dos::error::access_denied, "Path/File access error"},
    {dos::error::invalid_handle, "Path/File access error"},
    {dos::error::sharing_violation, "Permission denied"},
    {dos::error::lock_violation, "Permission denied"},
};

// Every code that DOS puts to a critical-error handler.
inline const CodeCase disk_faults[] = {
    {0x00, "Device I/O error"},  // write-protected disk
    {dos::disk_fault::unknown_unit, "Device unavailable"},
    {dos::disk_fault::drive_not_ready, "Disk not ready"},
    {0x03, "Device I/O error"},  // unknown command
    {0x04, "Device I/O error"},  // data error (CRC)
    {0x05, "Device I/O error"},  // bad request length
    {0x06, "Device I/O error"},  // seek error
    {dos::disk_fault::unknown_media, "Disk-media error"},
    {0x08, "Device I/O error"},  // sector not found
    {0x09, "Device I/O error"},  // printer out of paper
    {0x0A, "Device I/O error"},  // write fault
    {0x0B, "Device I/O error"},  // read fault
    {0x0C, "Device I/O error"},  // general failure
    {dos::disk_fault::sharing_violation, "Permission denied"},
    {dos::disk_fault::lock_violation, "Permission denied"},
    {0x0F, "Device I/O error"},  // invalid disk change
    {0x10, "Device I/O error"},  // FCB unavailable
    {0x11, "Device I/O error"},  // sharing buffer overflow
    {0x12, "Device I/O error"},  // code page mismatch
    {0x13, "Device I/O error"},  // out of input
    {0x14, "Device I/O error"},  // insufficient disk space
};

}  // namespace relay_test
