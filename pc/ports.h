#pragma once
#include <stdint.h>

// Port I/O, the interrupt flag and the interrupt vector table.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
};

inline bool operator==(FarPtr a, FarPtr b) { return a.offset == b.offset && a.segment == b.segment; }

// in8, out8, disable_interrupts and enable_interrupts: each target's own
// port_io.h, found on its include path, so that on DOS they compile to the
// instruction itself inside the caller's loop.
#include "port_io.h"

FarPtr get_vector(uint8_t number);
void set_vector(uint8_t number, FarPtr handler);
