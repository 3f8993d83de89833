// KALVOREN: sets the machine's time of day from the host's caller log,
// shifted by a signed hours-and-minutes difference from the command line.
#include "clock/caller_log.h"
#include "clock/clock_time.h"
#include "clock/failure.h"
#include "clock/time_difference.h"
#include "pc/dos.h"
#include "pc/files.h"
#include "pc/program.h"
#include "pc/screen.h"

namespace {

using Word = Text<dos::command_tail_size>;

// Word 1 names the caller log, word 2 is the difference as typed; a third
// and later words are ignored.
struct CommandWords {
    Word log_name;
    Word difference;
};

constexpr TextView zero_time = "00:00:00";
constexpr TextView zero_seconds(zero_time.chars + 5, 3);  // ":00"

struct Difference {
    Text<1> sign;
    Text<dos::command_tail_size + 3> time;
};

void write_line(TextView text) { screen::write_line(text.chars, text.length); }

void write_line(TextView label, TextView value)
{
    Text<32> line;
    line.append(label.chars, label.length);
    line.append(value.chars, value.length);
    write_line(line);
}

[[noreturn]] void end_run(dos::Handle log)
{
    dos::close(log);
    dos::end_program(0);
}

// The text typed after the program's name, up to DOS's closing CR. DOS
// hands it over with its leading blanks, which do not count: a tail of
// blanks alone is as empty as none.
TextView command_tail()
{
    const char* tail = dos::command_tail();
    uint16_t start = 0;
    while (start < dos::command_tail_size && tail[start] == ' ') ++start;
    uint16_t end = start;
    while (end < dos::command_tail_size && tail[end] != '\r') ++end;
    return TextView(tail + start, end - start);
}

[[noreturn]] void show_usage()
{
    write_line("");
    write_line("Kalvoren C:\\Quibrex\\Caller.log     -01:00");
    write_line("                  ^                   ^");
    write_line("Kalvoren      Input File       Time Difference (-/+)");
    write_line("");
    dos::end_program(0);
}

// Words are the runs of characters other than the blank; a tab or a comma
// belongs to the word it stands in.
CommandWords split_command_line(TextView tail)
{
    CommandWords words;
    Word* table[] = {&words.log_name, &words.difference};
    uint16_t number = 0;
    for (uint16_t i = 0; i < tail.length && number < 2; ++i) {
        if (tail.chars[i] != ' ')
            table[number]->append(tail.chars[i]);
        else if (table[number]->length > 0)
            ++number;
    }
    return words;
}

// Opens word 1. DOS answers "path not found" for a drive that does not
// exist, so the drive is looked at first for a clearer message.
dos::Handle open_caller_log(const Word& name)
{
    char drive = name.chars[0] & ~0x20;  // upper case
    if (name.length >= 2 && name.chars[1] == ':' && drive >= 'A' && drive <= 'Z' && !dos::drive_exists(drive))
        end_with_file_failure({0, dos::error::invalid_drive}, name);
    dos::Result opened = open_file_for_reading(name);
    if (opened.failed()) end_with_file_failure(opened, name);
    return opened.value;
}

// One leading sign at most is taken off; no sign counts as "-".
Difference read_time_difference(const Word& typed)
{
    Difference difference;
    difference.sign.append('-');
    if (typed.length == 0) {
        difference.time.append(zero_time.chars, zero_time.length);
        return difference;
    }
    uint16_t start = 0;
    if (typed.chars[0] == '-' || typed.chars[0] == '+') {
        difference.sign.chars[0] = typed.chars[0];
        start = 1;
    }
    difference.time.append(typed.chars + start, typed.length - start);
    difference.time.append(zero_seconds.chars, zero_seconds.length);
    return difference;
}

}  // namespace

// KALVOREN asks DOS for nothing that came after 2.00: the handle calls that
// open, read and close the log, device information, free space (whether a
// drive exists) and the end with an exit status came with it, the time of
// day is older still.
const dos::Version minimum_dos_version{2, 0};

void program_main()
{
    screen::set_colours(screen::colour::blue, screen::colour::black);
    screen::clear();
    TextView tail = command_tail();
    if (tail.length == 0) show_usage();
    const CommandWords words = split_command_line(tail);
    const dos::Handle log = open_caller_log(words.log_name);
    LogTime log_time;
    dos::Result read = scan_caller_log(log, log_time);
    if (read.failed()) {
        dos::close(log);
        end_with_file_failure(read, words.log_name);
    }
    const Difference difference = read_time_difference(words.difference);

    screen::set_colours(screen::colour::bright_white, screen::colour::black);
    screen::clear();
    // Only the lengths are checked; characters that are no digits read as 0.
    if (log_time.length != time_of_day_length || difference.time.length != time_of_day_length) {
        write_line("Invalid format!");
        end_run(log);
    }
    write_line("Kalvoren v1.0");
    write_line("");
    write_line("Old time = ", clock_text(dos::get_time()));
    NewTime new_time = apply_time_difference(log_time, difference.sign, difference.time);
    if (!set_clock(new_time)) {
        dos::close(log);
        end_with_refused_time();
    }
    write_line("New time = ", clock_text(dos::get_time()));
    end_run(log);
}
