#pragma once
#include <stdint.h>

#include "pc/dos_services.h"
#include "pc/text.h"

// The command line "port,irq,filename", e.g. 2,3,NEWS.TXT: the tail up to
// its closing CR, and the file name from position 5 on.
using CommandText = Text<dos::command_tail_size - 1>;
constexpr uint16_t file_name_position = 5;
using FileName = Text<CommandText::capacity - (file_name_position - 1)>;

struct CommandFields {
    int16_t port_number;
    FileName file_name;
};

// The tail without its leading blanks, upper-cased, up to the CR or a zero byte.
CommandText read_command_text();
// True when characters 2 and 4 are the first two commas.
bool check_command_syntax(const CommandText& command_text);
[[noreturn]] void print_usage();
// Takes a text that passed the check; a "%" in the port or irq field ends the program.
CommandFields take_command_fields(const CommandText& command_text);
