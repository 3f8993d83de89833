// KALVOREN by its rules: the words of the tail, the scan of the caller log,
// the difference, the check, and the shift in single-precision reals
// (tests/clock/shift_reference.h).
#include "tests/fuzz/clock_model.h"

#include <cstdio>
#include <cstdlib>

#include "tests/clock/shift_reference.h"

namespace fuzz {

namespace {

constexpr uint8_t blue_on_black = 0x01, bright_white_on_black = 0x0F;
constexpr int seconds_per_day = 86400;

// The platform's words for what went wrong with the log (the program's choice).
std::string dos_error_message(uint16_t code)
{
    switch (code) {
    case dos::error::file_not_found: return "File not found";
    case dos::error::path_not_found: return "Path not found";
    case dos::error::too_many_open_files: return "Too many open files";
    case dos::error::access_denied: return "Access denied";
    case dos::error::invalid_handle: return "Invalid handle";
    case dos::error::invalid_drive: return "Invalid drive";
    case dos::error::sharing_violation: return "Sharing violation";
    case dos::error::lock_violation: return "Lock violation";
    default: return "General failure";
    }
}

std::string disk_fault_message(uint16_t code)
{
    switch (code) {
    case dos::disk_fault::unknown_unit: return "Unknown unit";
    case dos::disk_fault::drive_not_ready: return "Not ready";
    case dos::disk_fault::unknown_media: return "Unknown media type";
    default: return "General failure";
    }
}

// The machine's clock as the simulated DOS keeps it: each read moves it on first.
class Clock {
public:
    explicit Clock(const ClockScenario& scenario)
        : seconds_(scenario.time.hours * 3600 + scenario.time.minutes * 60 + scenario.time.seconds),
          step_(scenario.seconds_per_read)
    {
    }
    std::string read()
    {
        seconds_ = (seconds_ + step_) % seconds_per_day;
        return time_text(seconds_ / 3600, seconds_ / 60 % 60, seconds_ % 60);
    }
    void set(int hours, int minutes, int seconds) { seconds_ = hours * 3600 + minutes * 60 + seconds; }

private:
    int seconds_;
    int step_;
};

// Blanks separate the words; the first two count.
std::vector<std::string> words_of(const std::string& tail)
{
    std::vector<std::string> words(2);
    size_t number = 0;
    for (char c : tail) {
        if (c != ' ')
            words[number] += c;
        else if (!words[number].empty() && ++number == words.size())
            break;
    }
    return words;
}

std::string without_leading_blanks(const std::string& tail)
{
    const size_t start = tail.find_first_not_of(' ');
    return start == std::string::npos ? "" : tail.substr(start);
}

// The last line that holds "00 / " and, after its first "(", the first ")"
// five or eight characters on gives the time; five get the clock's seconds.
// Any CR or LF ends a line.
std::string scan_caller_log(const std::string& log, Clock& clock)
{
    std::string log_time;
    size_t start = 0;
    while (start <= log.size()) {
        const size_t end = std::min(log.find_first_of("\r\n", start), log.size());
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        const size_t opening = line.find('(');
        if (line.find("00 / ") == std::string::npos || opening == std::string::npos) continue;
        const size_t closing = line.find(')', opening);
        if (closing == opening + 6) log_time = line.substr(opening + 1, 5) + clock.read().substr(5);
        if (closing == opening + 9) log_time = line.substr(opening + 1, 8);
    }
    return log_time;
}

// A time of day that DOS takes: two-digit fields within the day. A field
// that is not whole is written with a decimal point, and so is no time.
bool is_time_of_day(const std::string& text)
{
    if (text.size() != 8) return false;
    const int hours = std::atoi(text.c_str()), minutes = std::atoi(text.c_str() + 3), seconds = std::atoi(text.c_str() + 6);
    return hours <= 23 && minutes <= 59 && seconds <= 59;
}

// The report after a passing check: the old time, the new one set and read back.
void report(const ClockScenario& scenario, const std::string& log_time, const std::string& sign,
            const std::string& difference, Clock& clock, ClockOutcome& outcome)
{
    outcome.lines = {"Kalvoren v1.0", "", "Old time = " + clock.read()};
    const std::string new_time = shift_reference::apply(log_time, sign == "+", difference);
    if (!is_time_of_day(new_time) || scenario.dos_refuses_time) {
        outcome.lines.push_back("Invalid time");
        outcome.status = 1;
        return;
    }
    outcome.times_set.push_back(new_time);
    clock.set(std::atoi(new_time.c_str()), std::atoi(new_time.c_str() + 3), std::atoi(new_time.c_str() + 6));
    outcome.lines.push_back("New time = " + clock.read());
}

ClockOutcome usage_display()
{
    return {{"", "Kalvoren C:\\Quibrex\\Caller.log     -01:00", "                  ^                   ^",
             "Kalvoren      Input File       Time Difference (-/+)", ""},
            blue_on_black, {}, 0};
}

// The log cannot be opened or read: the platform's message and the name as typed.
ClockOutcome log_failure(const std::string& message, const std::string& name)
{
    return {{message + " - " + name}, blue_on_black, {}, 1};
}

bool names_missing_drive(const std::string& name, char missing_drive)
{
    return name.size() >= 2 && name[1] == ':' && static_cast<char>(name[0] & ~0x20) == missing_drive;
}

// Why the log cannot be opened or read, or "" when it can.
std::string log_failure_message(const ClockScenario& scenario, const std::string& name)
{
    // The drive is looked at first, for a clearer message than DOS's.
    if (names_missing_drive(name, scenario.missing_drive)) return dos_error_message(dos::error::invalid_drive);
    if (!scenario.log_exists || log_name_for_dos(scenario.tail).empty())
        return dos_error_message(dos::error::file_not_found);
    switch (scenario.fault.kind) {
    case LogFault::open_error:
    case LogFault::read_error: return dos_error_message(scenario.fault.code);
    case LogFault::open_disk_fault:
    case LogFault::read_disk_fault: return disk_fault_message(scenario.fault.code);
    case LogFault::none: return "";
    }
    return "";
}

}  // namespace

std::string time_text(int hours, int minutes, int seconds)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    return text;
}

std::string log_name_for_dos(const std::string& tail)
{
    const std::string name = words_of(tail)[0];
    return name.substr(0, name.find('\0'));
}

ClockOutcome clock_model(const ClockScenario& scenario)
{
    const std::string tail = without_leading_blanks(scenario.tail);
    if (tail.empty()) return usage_display();
    const std::vector<std::string> words = words_of(tail);
    if (const std::string message = log_failure_message(scenario, words[0]); !message.empty())
        return log_failure(message, words[0]);
    Clock clock(scenario);
    const std::string log_time = scan_caller_log(scenario.log, clock);

    std::string sign = "-", rest = words[1];
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
        sign = rest.substr(0, 1);
        rest.erase(0, 1);
    }
    const std::string difference = words[1].empty() ? "00:00:00" : rest + ":00";

    ClockOutcome outcome{{}, bright_white_on_black, {}, 0};
    if (log_time.size() != 8 || difference.size() != 8)
        outcome.lines = {"Invalid format!"};
    else
        report(scenario, log_time, sign, difference, clock, outcome);
    return outcome;
}

}  // namespace fuzz
