#pragma once
// The PC's 8259 interrupt controller, which the COM ports' lines go to: its
// ports and the command the serial code sends it.
//
// The interrupt handlers' assembly includes this header too, so that each
// value is written once: pic::mask here is the symbol pic_mask there.
#ifdef __ASSEMBLER__
#define PIC_VALUE(type, name, value) .set pic_##name, value;
#else
#include <stdint.h>
#define PIC_VALUE(type, name, value) namespace pic { constexpr type name = value; }
#endif

PIC_VALUE(uint16_t, command, 0x20)
PIC_VALUE(uint16_t, mask, 0x21)
PIC_VALUE(uint8_t, end_of_interrupt, 0x20)  // non-specific

#undef PIC_VALUE
