// CLKSHIM hh:mm:ss PROGRAM [tail]: runs PROGRAM as a child under a clock of
// its own, for tests in DOSBox, whose DOS takes a new time of day but keeps
// its clock. The kept clock starts at hh:mm:ss and runs on with the real one.
// Then writes to standard output, one line each: "set hh:mm:ss.cc" for every
// time of day the program set (the first eight), then "exit n" with the
// program's exit status, or "not started n" with DOS's error code.
#include "pc/dos_services.h"
#include "pc/dos/handlers.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/text.h"
#include "tools/child.h"
#include "tools/decimal.h"

extern "C" {
// clkshim.S
void clock_int21();
extern FarPtr previous_int21;
extern uint16_t clock_sets;
extern dos::Time clock_set_times[];
extern const uint16_t clock_set_capacity;  // how many of them are kept
}

namespace {

constexpr uint8_t dos_services = 0x21;

uint8_t two_digits(const char* text) { return static_cast<uint8_t>((text[0] - '0') * 10 + (text[1] - '0')); }

// hh:mm:ss
dos::Time start_time(const child::Command& command)
{
    const char* t = command.word;
    if (command.word_length < 8) return {};
    return {two_digits(t), two_digits(t + 3), two_digits(t + 6), 0};
}

void write_line(const Text<40>& line)
{
    dos::write_stdout(line.chars, line.length);
    dos::write_stdout("\r\n", 2);
}

void write_set(dos::Time t)
{
    Text<40> line;
    const TextView label = "set ";
    line.append(label.chars, label.length);
    append_number(line, t.hours, 2);
    line.append(':');
    append_number(line, t.minutes, 2);
    line.append(':');
    append_number(line, t.seconds, 2);
    line.append('.');
    append_number(line, t.hundredths, 2);
    write_line(line);
}

void write_outcome(TextView what, uint16_t number)
{
    Text<40> line;
    line.append(what.chars, what.length);
    append_number(line, number, 1);
    write_line(line);
}

}  // namespace

void program_main()
{
    const child::Command command = child::read_command();
    previous_int21 = get_vector(dos_services);
    set_vector(dos_services, handler_address(clock_int21));
    dos::set_time(start_time(command));
    clock_sets = 0;

    child::keep_only_own_segment();
    uint16_t error = child::run(command);
    set_vector(dos_services, previous_int21);

    if (error != 0) {
        write_outcome("not started ", error);
    } else {
        for (uint16_t i = 0; i < clock_sets && i < clock_set_capacity; ++i) write_set(clock_set_times[i]);
        write_outcome("exit ", child::exit_status());
    }
    dos::end_program(0);
}
