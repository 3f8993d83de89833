#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos_services.h"

namespace sim {

// A file in the simulated DOS, with faults to inject. A disk fault fails the
// call as the critical-error handler does (error 83) and is kept for
// dos::take_disk_fault.
struct File {
    std::string bytes;
    uint16_t open_error = 0;                                // every open fails with this DOS error
    uint16_t open_error_once = 0;                           // the next open alone fails with it
    uint16_t open_disk_fault = dos::disk_fault::none;       // every open meets this disk fault
    uint16_t open_disk_fault_once = dos::disk_fault::none;  // the next open alone meets it
    size_t read_fault_at = SIZE_MAX;                        // a read that covers this offset fails...
    uint16_t read_fault = dos::disk_fault::none;            // ...with this disk fault, or
    uint16_t read_error = 0;                                // ...with this DOS error
    bool read_fault_once = false;                           // the read fault strikes one time only
    std::vector<uint16_t> read_limits;  // the n-th read gives at most read_limits[n] bytes (1 or more); later ones all they can
    bool device = false;                                    // a character device (NUL, CON ...), not a file
    bool fault_allows_only_ending = false;  // DOS 3.10+ allows neither "fail" nor "ignore" for its disk faults
    bool fault_allows_fail = true;          // else DOS 3.10+ withholds "fail" alone...
    bool fault_allows_ignore = true;        // ...or "ignore" alone (the machine-code tier offers what is left)
};

// A disk fault that DOS met during a call and puts to the program's
// critical-error handler.
struct CriticalError {
    uint16_t fault;
    bool allows_only_ending;  // DOS 3.10+ allows neither "fail" nor "ignore"
    bool allows_fail = true;
    bool allows_ignore = true;
};

}  // namespace sim
