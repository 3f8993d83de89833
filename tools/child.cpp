/*
 * Splits a helper's command tail into word, program path and tail, then has DOS shrink the
 * helper's memory, run the program and report its exit status. The shrinking must come before
 * run(), since DOS loads the child into free memory. exit_status() is meaningful only after run()
 * has returned 0.
 */
#include "tools/child.h"

#include "pc/dos/handlers.h"
#include "pc/ports.h"

extern "C" {
// child.S
uint16_t run_child(const char* path, const void* parameter_block);
}

namespace child {
namespace {

constexpr uint16_t paragraphs_of_own_segment = 0x1000;  // 64 KB
constexpr uint16_t first_fcb = 0x5C, second_fcb = 0x6C;  // in our program segment prefix

struct [[gnu::packed]] ParameterBlock {
    uint16_t environment;  // 0: a copy of ours
    FarPtr tail;
    FarPtr first_fcb;
    FarPtr second_fcb;
};

}  // namespace

Command read_command()
{
    const char* tail = dos::command_tail();
    uint16_t i = 0, end = 0;
    while (end < dos::command_tail_size && tail[end] != '\r') ++end;
    // Zeroed, so the path copied below ends in a NUL and is empty when no program is named.
    Command command{};
    while (i < end && tail[i] == ' ') ++i;
    command.word = tail + i;
    while (i < end && tail[i] != ' ') ++i;
    command.word_length = static_cast<uint16_t>(tail + i - command.word);
    while (i < end && tail[i] == ' ') ++i;
    uint16_t length = 0;
    while (i < end && tail[i] != ' ') command.path[length++] = tail[i++];
    length = 0;
    while (i < end) command.tail[1 + length++] = tail[i++];
    // For "W P.COM /A" the tail is " /A" and this byte 3; the CR is not counted.
    command.tail[0] = static_cast<char>(length);
    command.tail[1 + length] = '\r';
    return command;
}

void keep_only_own_segment()
{
    uint16_t ax = 0x4A00, bx = paragraphs_of_own_segment;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc", "memory");  // ES is our segment
}

uint16_t run(const Command& command)
{
    const uint16_t segment = dos::code_segment();
    const ParameterBlock block{
        0, {near_address(command.tail), segment}, {first_fcb, segment}, {second_fcb, segment}};
    return run_child(command.path, &block);
}

uint8_t exit_status()
{
    uint16_t ax = 0x4D00;
    asm volatile("int $0x21" : "+a"(ax) : : "cc");
    // AL is the exit code; the cast drops AH, which tells how the child ended.
    return static_cast<uint8_t>(ax);
}

}  // namespace child
