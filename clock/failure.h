#pragma once
#include "pc/dos_services.h"
#include "pc/text.h"

// The program leaves the failures of the platform's operations to the
// platform: a message on the screen in the colours of the moment, then the
// end of the program with exit status 1.
constexpr uint8_t failure_status = 1;

// The caller log could not be opened or read: "File not found - C:\LOG.TXT".
[[noreturn]] void end_with_file_failure(dos::Result failed, TextView file_name);
// The time of day was refused: "Invalid time", as DOS's TIME command says it.
[[noreturn]] void end_with_refused_time();
