#pragma once
#include <stdint.h>

#include "pc/text.h"

// Every line goes to the caller with this ending.
constexpr char line_ending[] = "\r\n";

// Relays the file to the caller on the port and to the console, gives the
// port back and ends the program with status 0.
[[noreturn]] void relay_file(int16_t port_number, TextView file_name);
