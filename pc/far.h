#pragma once
#include <stdint.h>

// Memory outside the program's own segment: the BIOS data area and the text screen.
uint8_t far_read8(uint16_t segment, uint16_t offset);
uint16_t far_read16(uint16_t segment, uint16_t offset);
// Writes count words of one value from offset on.
void far_fill16(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);
// Writes count character cells: each character with the same attribute byte.
void far_write_cells(uint16_t segment, uint16_t offset, const char* chars, uint16_t count, uint8_t attribute);
