#pragma once
#include <stdint.h>

// One whole console line: straight into the text screen when standard output
// is the console, else to standard output followed by CR LF.
void show_line(const char* chars, uint16_t count);
// Called before the line is sent: on the screen, its cells are then laid
// out while it goes to the caller.
void prepare_to_show(const char* chars, uint16_t count);
