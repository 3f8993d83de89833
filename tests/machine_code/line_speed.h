#pragma once
// SENDARO's speed on the line on the machine-code tier as a PC gives it:
// the real VGA BIOS, video memory and ports that cost bus time, and a
// transmitter clocked on the tier's clock. Deterministic: the same run
// gives the same figure on any host.
#include <cstdint>
#include <string>

#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

enum class Console { redirected, screen };

// A PC at that speed with that video card, its UART an 8-bit ISA device.
inline PcTiming isa_pc(double instructions_a_second, VideoCost video)
{
    return {instructions_a_second, video, eight_bit_port_clocks};
}

struct LineSpeed {
    // The time the line needs for the bytes sent, over the time from the
    // first byte written to the last one leaving the shift register: 1 when
    // the program keeps the line busy back to back, as a minimal send loop
    // does (the line's limit).
    double ratio = 0;
    size_t bytes = 0;   // sent
    std::string fault;  // what went wrong in the run, if anything
};

// Relays `text` (as NEWS.TXT, to COM2 at IRQ 3) on the simulated PC as the
// caller arranged it, its console redirected or on the screen, COM2's
// transmitter clocked at that speed on the PC's timing.
LineSpeed relay_line_speed(const std::string& text, Console console, uint32_t bits_a_second, const PcTiming& timing);

// What one int 10h AH=06h scroll of the whole 80x25 page by one row costs
// in the video BIOS: its instructions, and the words of video memory it
// reads and writes.
struct ScrollCost {
    uint64_t instructions = 0, video_word_reads = 0, video_word_writes = 0;
};
ScrollCost one_row_scroll_cost();

}  // namespace machine_code
