#pragma once
#include <stdint.h>

#include "pc/dos_services.h"

// A helper that runs a program as its child: "HELPER word PROGRAM [tail]",
// where the word is the helper's own argument.
namespace child {

struct Command {
    const char* word;  // in our command tail
    uint16_t word_length;
    char path[dos::command_tail_size + 1];
    char tail[dos::command_tail_size + 1];  // a length byte, the text, CR
};
// The program's tail keeps the blank before it, as COMMAND.COM hands a tail over.
Command read_command();

// A .COM program owns all free memory; the child needs some of it.
void keep_only_own_segment();

// Starts the program with a copy of our environment; 0 when it ran, else
// DOS's error code.
uint16_t run(const Command& command);
uint8_t exit_status();

}  // namespace child
