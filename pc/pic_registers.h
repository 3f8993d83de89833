#pragma once
#include <stdint.h>

// The PC's 8259 interrupt controller, which the COM ports' lines go to: its
// ports and the command the serial code sends it.
namespace pic {
constexpr uint16_t command = 0x20;
constexpr uint16_t mask = 0x21;
constexpr uint8_t end_of_interrupt = 0x20;  // non-specific
}  // namespace pic
