#pragma once
#include <stdint.h>

#include "pc/text.h"

// Relays the file to the caller on the port and to the console, gives the
// port back and ends the program with status 0.
[[noreturn]] void relay_file(int16_t port_number, TextView file_name);
