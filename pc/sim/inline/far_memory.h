#pragma once
// Memory outside the program's segment on the simulated PC, which counts
// each call (pc/sim/platform.cpp).
#include <stdint.h>

uint8_t far_read8(uint16_t segment, uint16_t offset);
uint16_t far_read16(uint16_t segment, uint16_t offset);
void far_fill16(uint16_t segment, uint16_t offset, uint16_t value, uint16_t count);
void far_write_cells(uint16_t segment, uint16_t offset, const char* chars, uint16_t count, uint8_t attribute);
void far_write_words(uint16_t segment, uint16_t offset, const uint16_t* words, uint16_t count);
void far_read_words(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count);
