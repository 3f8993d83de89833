// KALVOREN: sets the machine's time of day from the host's caller log,
// shifted by a signed hours-and-minutes difference from the command line.
#include "clock/caller_log.h"
#include "clock/clock_time.h"
#include "clock/failure.h"
#include "clock/time_difference.h"
#include "pc/dos_services.h"
#include "pc/files.h"
#include "pc/program.h"
#include "pc/screen.h"

namespace {

constexpr char zero_time[] = "00:00:00";

void write_line(TextView text) { screen::write_line(text.chars, text.length); }

// Writes `count` lines that stand one after the other in `lines`, each
// closed by a zero: a display of several lines in one call, as a call of
// its own for each line takes more code than the zeros between them.
void write_lines(const char* lines, uint8_t count)
{
    for (; count > 0; --count) {
        const char* end = lines;
        while (*end != 0) ++end;
        screen::write_line(lines, static_cast<uint16_t>(end - lines));
        lines = end + 1;
    }
}

void clear_screen(uint8_t foreground)
{
    screen::set_colours(foreground, screen::colour::black);
    screen::clear();
}

// The label, then the clock's time of day: "Old time = 07:08:09".
void write_clock(TextView label)
{
    char line[32];
    __builtin_memcpy(line, label.chars, label.length);
    const char* end = write_clock_text(line + label.length, dos::get_time());
    write_line(TextView(line, static_cast<uint16_t>(end - line)));
}

[[noreturn]] void end_run(dos::Handle log)
{
    dos::close(log);
    dos::end_program(0);
}

// The text typed after the program's name, up to DOS's closing CR.
TextView command_tail()
{
    const char* const tail = dos::command_tail();
    const char* end = tail;
    while (end != tail + dos::command_tail_size && *end != '\r') ++end;
    return TextView(tail, static_cast<uint16_t>(end - tail));
}

// The next word from `at` on, which then stands after it: words are the runs
// of characters other than the blank, so a tab or a comma belongs to the
// word it stands in.
TextView next_word(const char*& at, const char* end)
{
    while (at != end && *at == ' ') ++at;
    const char* const start = at;
    while (at != end && *at != ' ') ++at;
    return TextView(start, static_cast<uint16_t>(at - start));
}

// Opens word 1. DOS answers "path not found" for a drive that does not
// exist, so the drive is looked at first for a clearer message.
dos::Handle open_caller_log(TextView name)
{
    char drive = name.chars[0] & ~0x20;  // upper case
    if (name.length >= 2 && name.chars[1] == ':' && drive >= 'A' && drive <= 'Z' && !dos::drive_exists(drive))
        end_with_file_failure({0, dos::error::invalid_drive}, name);
    dos::Result opened = open_file_for_reading(name);
    if (opened.failed()) end_with_file_failure(opened, name);
    return opened.value;
}

// Word 2 with one leading sign at most taken off, no sign counting as "-".
// The difference is that rest followed by ":00", or the zero time when no
// word 2 was typed; it is a time of day's length when the rest is hh:mm's.
struct Difference {
    char sign = '-';
    bool typed;
    TextView rest;

    explicit Difference(TextView word) : typed(word.length > 0), rest(word)
    {
        if (typed && (word.chars[0] == '-' || word.chars[0] == '+')) {
            sign = word.chars[0];
            rest = TextView(word.chars + 1, word.length - 1);
        }
    }
    bool has_time_of_day_length() const { return !typed || rest.length == hours_and_minutes_length; }
    // Only once it has that length: the rest takes the place of the zero time's hh:mm.
    void write_time(char (&time)[time_of_day_length]) const
    {
        __builtin_memcpy(time, zero_time, time_of_day_length);
        if (typed) __builtin_memcpy(time, rest.chars, rest.length);
    }
};

}  // namespace

// KALVOREN asks DOS for nothing that came after 2.00: the handle calls that
// open, read and close the log, device information, free space (whether a
// drive exists) and the end with an exit status came with it, the time of
// day is older still.
const dos::Version minimum_dos_version{2, 0};

void program_main()
{
    clear_screen(screen::colour::blue);
    // DOS hands the tail over with its leading blanks, which do not count: a
    // tail of blanks alone is as empty as none. Word 1 names the caller log,
    // word 2 is the difference as typed; a third and later words are ignored.
    const TextView tail = command_tail();
    const char* at = tail.chars;
    const char* const end = at + tail.length;
    const TextView log_name = next_word(at, end);
    if (log_name.length == 0) {
        write_lines("\0"
                    "Kalvoren C:\\Quibrex\\Caller.log     -01:00\0"
                    "                  ^                   ^\0"
                    "Kalvoren      Input File       Time Difference (-/+)\0",
                    5);
        dos::end_program(0);
    }
    const Difference difference(next_word(at, end));
    const dos::Handle log = open_caller_log(log_name);
    LogTime log_time;
    dos::Result read = scan_caller_log(log, log_time);
    if (read.failed()) {
        dos::close(log);
        end_with_file_failure(read, log_name);
    }

    clear_screen(screen::colour::bright_white);
    // Only the lengths are checked; characters that are no digits read as 0.
    if (log_time.length != time_of_day_length || !difference.has_time_of_day_length()) {
        write_line("Invalid format!");
        end_run(log);
    }
    write_lines("Kalvoren v1.0\0", 2);
    write_clock("Old time = ");
    char difference_time[time_of_day_length];
    difference.write_time(difference_time);
    const NewTime new_time =
        apply_time_difference(log_time, TextView(&difference.sign, 1), TextView(difference_time, time_of_day_length));
    if (!set_clock(new_time)) {
        dos::close(log);
        end_with_refused_time();
    }
    write_clock("New time = ");
    end_run(log);
}
