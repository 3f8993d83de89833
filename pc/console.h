#pragma once
#include <stdint.h>

// One whole console line: straight into the text screen when standard output
// is the console, else to standard output followed by CR LF.
void show_line(const char* chars, uint16_t count);
// Forgets where console lines go, so that the next line asks DOS again, as a
// program that has just started would (the simulated PC's reset calls it).
void forget_console_output();
