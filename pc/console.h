#pragma once
#include <stdint.h>

// One whole console line: straight into the text screen when standard output
// is the console, else to standard output followed by CR LF.
void show_line(const char* chars, uint16_t count);
