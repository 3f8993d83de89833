// Runs for the speed figures.
#include "tests/machine_code/line_speed.h"

#include "tests/machine_code/engine.h"
#include "tests/machine_code/programs.h"

namespace machine_code {

LineSpeed relay_line_speed(const std::string& text, Console console, uint32_t bits_a_second, const PcTiming& timing)
{
    constexpr int port = 2;
    sim::Machine& pc = sim::pc();
    pc.files["NEWS.TXT"].bytes = text;
    pc.stdout_redirected = console == Console::redirected;
    pc.command_tail = "2,3,NEWS.TXT";
    CpuPc cpu(pc);
    cpu.load(program_path("SENDARO"));
    cpu.timing = timing;
    cpu.clock_transmitter(port, bits_a_second);
    // Waiting on the line takes instructions too: a few times the line's
    // time, and the start and the end.
    const double line_time = cpu.transmitter().character_time() * static_cast<double>(text.size());
    const Ending ending = cpu.run(20'000'000 + static_cast<uint64_t>(4 * line_time));
    LineSpeed speed{cpu.transmitter().ratio_to_line(), cpu.transmitter().characters(), ending.fault};
    if (speed.fault.empty() && ending.status != 0) speed.fault = "ended with status " + std::to_string(ending.status);
    if (speed.fault.empty() && cpu.transmitter().overwritten() > 0) speed.fault = "wrote over a byte still held";
    return speed;
}

ScrollCost one_row_scroll_cost()
{
    sim::Machine& pc = sim::pc();
    pc.reset();
    const std::vector<uint8_t> scroll = {
        0xB8, 0x01, 0x06,  // mov ax, 0601h: scroll up one row
        0xB7, 0x07,        // mov bh, 07h: the new row's attribute
        0x31, 0xC9,        // xor cx, cx: from the top left...
        0xBA, 0x4F, 0x18,  // mov dx, 184Fh: ...to row 24, column 79
        0xCD, 0x10,        // int 10h
        0xCD, 0x20,        // int 20h
    };
    CpuPc cpu(pc);
    cpu.load_image(scroll);
    cpu.timing.video = video_cost::fast_isa;  // any cost: the accesses are counted once one is set
    ScrollCost cost;
    cpu.before_instruction = [&cost](uint64_t, FarPtr at) { cost.instructions += at.segment == video_bios_segment; };
    const Ending ending = cpu.run();
    if (!ending.fault.empty()) throw std::runtime_error("the scroll failed: " + ending.fault);
    cost.video_word_reads = cpu.charges().video_word_reads;
    cost.video_word_writes = cpu.charges().video_word_writes;
    return cost;
}

}  // namespace machine_code
