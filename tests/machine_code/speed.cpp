// SENDARO's speed on the line on the machine-code tier, with the real VGA
// BIOS, at 115200 bps: a table of the ratio to the line's limit by the
// PC's speed, its video card and the shape of the lines, redirected and on
// the screen, and what one int 10h scroll costs in the video BIOS. Prints
// the section of docs/BENCHMARKS.md that scripts/bench puts there.
//
//     machine_code_speed [--quick]
//
// --quick uses a tenth of the lines, to check that the command works.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/fresh_pc.h"
#include "tests/machine_code/line_shapes.h"
#include "tests/machine_code/line_speed.h"

namespace {

using namespace machine_code;

constexpr uint32_t bits_a_second = 115200;
const double speeds[] = {3e6, 10e6};
struct Card {
    const char* name;
    VideoCost cost;
};
const Card cards[] = {
    {"free (an emulator)", video_cost::emulator},
    {"fast ISA: 5 a read, 3 a write", video_cost::fast_isa},
    {"common ISA: 8 a read, 3 a write", video_cost::common_isa},
    {"8-bit ISA: 16 a word", video_cost::eight_bit_isa},
};

// Lines a fixture: enough for a steady figure, few enough for a quick run.
int lines_of(const Shape& shape, bool quick)
{
    const int lines = &shape == &long_lines ? 10 : &shape == &ordinary ? 100 : 300;
    return quick ? (lines + 9) / 10 : lines;
}

bool failed = false;

std::string ratio_cell(const std::string& text, Console console, const PcTiming& timing)
{
    // The cursor on the bottom row, as a screen in use has it: each line scrolls.
    fresh_pc().set_cursor(24, 0);
    const LineSpeed speed = relay_line_speed(text, console, bits_a_second, timing);
    if (!speed.fault.empty()) {
        std::fprintf(stderr, "SENDARO failed: %s\n", speed.fault.c_str());
        failed = true;
        return "failed";
    }
    char cell[16];
    std::snprintf(cell, sizeof cell, "%.2f", speed.ratio);
    return cell;
}

void print_table(bool quick)
{
    std::printf("| instructions a second | video memory, bus clocks |");
    for (const Shape& shape : shapes) std::printf(" %s, redirected | %s, on the screen |", shape.name, shape.name);
    std::printf("\n|---|---|");
    for (size_t column = 0; column < 2 * std::size(shapes); ++column) std::printf("---:|");
    std::printf("\n");
    for (double speed : speeds)
        for (const Card& card : cards) {
            std::printf("| %.0f million | %s |", speed / 1e6, card.name);
            for (const Shape& shape : shapes) {
                const std::string text = fixture(shape, lines_of(shape, quick));
                for (Console console : {Console::redirected, Console::screen})
                    std::printf(" %s |", ratio_cell(text, console, isa_pc(speed, card.cost)).c_str());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
}

// The scroll's time on that PC: its instructions and its bus time.
double scroll_seconds(const ScrollCost& scroll, const PcTiming& timing)
{
    const double bus_clocks = static_cast<double>(scroll.video_word_reads) * timing.video.read_clocks +
                              static_cast<double>(scroll.video_word_writes) * timing.video.write_clocks;
    return static_cast<double>(scroll.instructions) / timing.instructions_a_second + bus_clocks / isa_bus_hz;
}

void print_section(bool quick)
{
    std::printf(
        "## Speed on a PC: the machine-code tier with a real VGA BIOS\n"
        "\n"
        "DOSBox's BIOS is native code, so an int 10h scroll costs it no emulated time. Here\n"
        "the built SENDARO.COM runs on the machine-code tier with Debian's LGPL VGA BIOS\n"
        "(`vgabios`, `/usr/share/vgabios/vgabios.bin`) mapped at C000h and started as a PC\n"
        "starts it, so that its int 10h calls run in the BIOS's own x86 code. The tier keeps a\n"
        "clock in instructions: those executed (the program's, the BIOS's and DOS's stubs')\n"
        "plus the bus time of each video memory word and port access, turned into the\n"
        "instructions that would have run meanwhile. Made by `build/tests/machine_code/machine_code_speed`\n"
        "(`tests/machine_code/line_speed.h`); `scripts/bench --machine-code-only` refreshes this\n"
        "section alone.\n"
        "\n"
        "- **Bus costs** are ISA timings at 8 MHz (a clock is 0.125 us): a fast ISA VGA card\n"
        "  takes about 3 bus clocks a word written and 5 a word read, a common one 3 and 8, an\n"
        "  8-bit card 16 a word either way; an emulator's video memory is free. A byte access\n"
        "  costs a word's, a dword access two. Every in or out takes 6 bus clocks (0.75 us), as\n"
        "  an 8-bit ISA device such as the UART does.\n"
        "- **The line**: COM2's transmitter is clocked on the tier's clock, a holding and a\n"
        "  shift register, one character (ten bits) taking instructions a second x 10 / 115200.\n"
        "- **Ratio**: the line's time for the bytes sent over the time from the first byte\n"
        "  written to the last one leaving the shift register. A minimal send loop keeps the\n"
        "  line busy back to back, so on this tier the line's limit is the minimal loop's\n"
        "  figure: 1.00.\n"
        "- **The files**: the cost figures' shapes, %d short lines, %d ordinary and %d long.\n"
        "  The screen is 80x25 with the cursor on its bottom row, as a screen in use has it, so\n"
        "  that each line on it scrolls.\n"
        "\n",
        lines_of(short_lines, quick), lines_of(ordinary, quick), lines_of(long_lines, quick));
    print_table(quick);
    const ScrollCost scroll = one_row_scroll_cost();
    std::printf("\n"
                "One int 10h AH=06h scroll of the whole 80x25 page by one row takes %llu instructions\n"
                "in the video BIOS, %llu word reads and %llu word writes of video memory: at 3 million\n"
                "instructions a second and a fast ISA card, %.2f ms, or %.1f character times at\n"
                "115200 bps. SENDARO made one between every two lines on the screen before it kept a\n"
                "copy of the screen and painted it while the UART is busy; a line now costs the\n"
                "screen no BIOS call.\n",
                static_cast<unsigned long long>(scroll.instructions),
                static_cast<unsigned long long>(scroll.video_word_reads),
                static_cast<unsigned long long>(scroll.video_word_writes),
                1e3 * scroll_seconds(scroll, isa_pc(3e6, video_cost::fast_isa)),
                scroll_seconds(scroll, isa_pc(3e6, video_cost::fast_isa)) * bits_a_second / 10);
}

}  // namespace

int main(int argc, char** argv)
{
    print_section(argc > 1 && std::strcmp(argv[1], "--quick") == 0);
    return failed ? 1 : 0;
}
