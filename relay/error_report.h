#pragma once
#include <stdint.h>

#include "relay/failure.h"

// The steps that an error report names.
namespace step {
constexpr uint8_t opening = 4;   // taking the command fields and opening the relay
constexpr uint8_t recovery = 5;  // opening the file afresh after a first failure
constexpr uint8_t relay = 6;     // relaying after that
}  // namespace step

// Reports the failure on standard output, gives the port back, closes the
// file, waits for a key when a person is at the console, and ends with status 0.
[[noreturn]] void report_error(Failure failure, uint8_t step_number);
