#pragma once
// What KALVOREN makes of a command line, a caller log and a clock, by the
// rules alone: the screen it leaves, the times it sets and its exit status.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos_services.h"

namespace fuzz {

// What goes wrong with the caller log, if anything.
struct LogFault {
    enum Kind : uint8_t { none, open_error, open_disk_fault, read_error, read_disk_fault } kind = none;
    uint16_t code = 0;
};

struct ClockScenario {
    std::string tail;  // the command-line tail, up to DOS's closing CR
    std::string log;   // the caller log's bytes
    bool log_exists = true;
    LogFault fault;    // a read fault strikes somewhere in the log
    dos::Time time{0, 0, 0, 0};
    uint8_t seconds_per_read = 0;  // the clock moves on by this much before each read
    bool dos_refuses_time = false;
    char missing_drive = 'Q';  // the one drive letter that names no drive
};

struct ClockOutcome {
    std::vector<std::string> lines;  // written from the top left of the cleared screen
    uint8_t attribute = 0;           // the whole screen's colours
    std::vector<std::string> times_set;
    int status = 0;
};

// hh:mm:ss, two digits each.
std::string time_text(int hours, int minutes, int seconds);

// The name DOS is asked to open: word 1 up to a zero byte, if it has one.
std::string log_name_for_dos(const std::string& tail);

ClockOutcome clock_model(const ClockScenario& scenario);

}  // namespace fuzz
