#pragma once

// The one way the relay ends, from the error report too: gives the port back
// and closes the file, then runs `before_ending` if there is one (the
// report's wait for a person at the console), and ends the program with
// status 0. Safe before the port or the file has been opened.
[[noreturn]] void end_relay(void (*before_ending)() = nullptr);
