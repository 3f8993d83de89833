#pragma once

// Each program defines its main procedure; start-up calls it once the CPU and
// the DOS version have been checked. It ends the program itself.
[[noreturn]] void program_main();

// Start-up's checks that come before the main procedure, shared by both programs.
extern "C" [[noreturn]] void start_program();
