#pragma once
#include <stdint.h>

// Port I/O, the interrupt flag and the interrupt vector table.
struct FarPtr {
    uint16_t offset;
    uint16_t segment;
};

inline bool operator==(FarPtr a, FarPtr b) { return a.offset == b.offset && a.segment == b.segment; }

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
void disable_interrupts();
void enable_interrupts();
FarPtr get_vector(uint8_t number);
void set_vector(uint8_t number, FarPtr handler);
