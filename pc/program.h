#pragma once
#include "pc/dos_services.h"

// Each program defines its main procedure; start-up calls it once the CPU and
// the DOS version have been checked. It ends the program itself.
[[noreturn]] void program_main();

// The oldest DOS the program runs on, defined beside its main procedure.
// Start-up refuses an older one with "Requires DOS 2.10 or later" (the
// program's version, the minor number in two digits, as DOS writes it). A
// program that defines none gets 2.00, the first DOS with the file handles,
// device information and exit status that the platform is written on.
extern const dos::Version minimum_dos_version;

// Start-up's checks that come before the main procedure, shared by both programs.
extern "C" [[noreturn]] void start_program();
