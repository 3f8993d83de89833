// CLKSHIM hh:mm:ss PROGRAM [tail]: runs PROGRAM as a child under a clock of
// its own, for tests in DOSBox, whose DOS takes a new time of day but keeps
// its clock. The kept clock starts at hh:mm:ss and runs on with the real one.
// Then writes to standard output, one line each: "set hh:mm:ss.cc" for every
// time of day the program set (the first eight), then "exit n" with the
// program's exit status, or "not started n" with DOS's error code.
#include "pc/dos.h"
#include "pc/dos/handlers.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/text.h"
#include "tools/decimal.h"

extern "C" {
// clkshim.S
void clock_int21();
extern FarPtr previous_int21;
extern uint16_t clock_sets;
extern dos::Time clock_set_times[];
extern const uint16_t clock_set_capacity;  // how many of them are kept
uint16_t run_child(const char* path, const void* parameter_block);
}

namespace {

constexpr uint8_t dos_services = 0x21;
constexpr uint16_t paragraphs_of_own_segment = 0x1000;  // 64 KB
constexpr uint16_t first_fcb = 0x5C, second_fcb = 0x6C;  // in our program segment prefix

struct [[gnu::packed]] ParameterBlock {
    uint16_t environment;  // 0: a copy of ours
    FarPtr tail;
    FarPtr first_fcb;
    FarPtr second_fcb;
};

struct Command {
    dos::Time start;
    char path[dos::command_tail_size + 1];
    char tail[dos::command_tail_size + 1];  // a length byte, the text, CR
};


uint8_t two_digits(const char* text) { return static_cast<uint8_t>((text[0] - '0') * 10 + (text[1] - '0')); }

// "hh:mm:ss PROGRAM tail": the program's tail keeps the blank before it, as
// COMMAND.COM hands a tail over.
Command read_command()
{
    const char* tail = dos::command_tail();
    uint16_t i = 0, end = 0;
    while (end < dos::command_tail_size && tail[end] != '\r') ++end;
    Command command{};
    while (i < end && tail[i] == ' ') ++i;
    if (end - i >= 8) command.start = {two_digits(tail + i), two_digits(tail + i + 3), two_digits(tail + i + 6), 0};
    while (i < end && tail[i] != ' ') ++i;
    while (i < end && tail[i] == ' ') ++i;
    uint16_t length = 0;
    while (i < end && tail[i] != ' ') command.path[length++] = tail[i++];
    length = 0;
    while (i < end) command.tail[1 + length++] = tail[i++];
    command.tail[0] = static_cast<char>(length);
    command.tail[1 + length] = '\r';
    return command;
}

// A .COM program owns all free memory; the child needs some of it.
void keep_only_own_segment()
{
    uint16_t ax = 0x4A00, bx = paragraphs_of_own_segment;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc", "memory");  // ES is our segment
}

uint8_t child_exit_status()
{
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    return static_cast<uint8_t>(ax);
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
    Command command = read_command();
    const uint16_t segment = dos::code_segment();
    previous_int21 = get_vector(dos_services);
    set_vector(dos_services, handler_address(clock_int21));
    dos::set_time(command.start);
    clock_sets = 0;

    keep_only_own_segment();
    const ParameterBlock block{0, {near_address(command.tail), segment}, {first_fcb, segment}, {second_fcb, segment}};
    uint16_t error = run_child(command.path, &block);
    set_vector(dos_services, previous_int21);

    if (error != 0) {
        write_outcome("not started ", error);
    } else {
        for (uint16_t i = 0; i < clock_sets && i < clock_set_capacity; ++i) write_set(clock_set_times[i]);
        write_outcome("exit ", child_exit_status());
    }
    dos::end_program(0);
}
