#pragma once
#include <stdint.h>

// DOS services (int 21h) used by the programs: the interface that both
// targets implement, pc/dos/ in real mode and pc/sim/ on the simulated PC.
namespace dos {

struct Version {
    uint8_t major;
    uint8_t minor;
    bool at_least(uint8_t want_major, uint8_t want_minor) const
    {
        return major > want_major || (major == want_major && minor >= want_minor);
    }
};
Version version();

// The raw command-line tail: the command_tail_size bytes at offset 81h of
// the program segment prefix, up to a CR. The length byte ahead of it is
// deliberately not offered.
constexpr uint16_t command_tail_size = 127;
const char* command_tail();

// The program's code segment, for reports that name a code location.
uint16_t code_segment();

// Error codes that DOS returns in AX with the carry flag set.
namespace error {
constexpr uint16_t none = 0;
constexpr uint16_t file_not_found = 2;
constexpr uint16_t path_not_found = 3;
constexpr uint16_t too_many_open_files = 4;
constexpr uint16_t access_denied = 5;
constexpr uint16_t invalid_handle = 6;
constexpr uint16_t invalid_drive = 15;
constexpr uint16_t sharing_violation = 32;
constexpr uint16_t lock_violation = 33;
constexpr uint16_t critical_fail = 83;  // the critical-error handler failed the call
}  // namespace error

// A call's outcome: its value (a handle, a byte count) or a DOS error code.
struct Result {
    uint16_t value;
    uint16_t error;
    bool failed() const { return error != error::none; }
};

using Handle = uint16_t;
Result open_for_reading(const char* zero_terminated_name);
Result read(Handle handle, char* buffer, uint16_t count);
void close(Handle handle);
// True when the handle is a character device (CON, NUL, AUX ...), not a file.
bool is_device(Handle handle);

// Disk faults. The critical-error handler never asks the user: it fails the DOS
// call and records the fault, which the caller takes (and so clears) here.
namespace disk_fault {
constexpr uint16_t none = 0xFFFF;
constexpr uint16_t unknown_unit = 1;
constexpr uint16_t drive_not_ready = 2;
constexpr uint16_t unknown_media = 7;
constexpr uint16_t sharing_violation = 0x0D;
constexpr uint16_t lock_violation = 0x0E;
}  // namespace disk_fault
uint16_t take_disk_fault();

// True when the drive letter (A to Z) names a drive that DOS knows.
bool drive_exists(char letter);

// Console and standard output.
bool stdout_is_console();
bool stdin_is_console();
void write_stdout(const char* chars, uint16_t count);
// Discards keys typed so far, then waits for one key, which is not shown.
void wait_for_fresh_key();

struct Time {
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint8_t hundredths;
};
Time get_time();
bool set_time(Time time);  // false when DOS refuses it

// Break (Ctrl-C, Ctrl-Break) and critical-error handlers for the program's
// lifetime; DOS puts the previous ones back itself when the program ends.
void install_program_handlers();

[[noreturn]] void end_program(uint8_t status);

// Ends a program that cannot run on this DOS, on any DOS version (AH=09h, int 20h).
[[noreturn]] void refuse_to_start(const char* dollar_terminated_message);

}  // namespace dos
