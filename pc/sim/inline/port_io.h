#pragma once
// Port I/O and the interrupt flag on the simulated PC, which records every
// access (pc/sim/platform.cpp).
#include <stdint.h>

uint8_t in8(uint16_t port);
void out8(uint16_t port, uint8_t value);
void disable_interrupts();
void enable_interrupts();
