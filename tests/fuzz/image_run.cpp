// The built images on the machine-code tier, with their edges as coverage.
#include "tests/fuzz/image_run.h"

#include <vector>

#include "tests/fuzz/check.h"
#include "tests/machine_code/programs.h"

namespace fuzz {

namespace {

// libFuzzer cannot instrument the image, so the edges it runs are counted
// here, in a section that libFuzzer reads as extra coverage counters after
// every input and clears before the next.
constexpr size_t edge_counters = 1 << 16;
__attribute__((used, section("__libfuzzer_extra_counters"))) uint8_t image_edges[edge_counters];

// An edge is a pair of instructions run one after the other, wherever they
// lie: the program's code, its handlers, the BIOS and DOS stubs.
class EdgeCounter {
public:
    void count(FarPtr at)
    {
        const uint32_t here = at.segment * 16u + at.offset;
        const uint32_t edge = ((previous_ << 1) ^ here) * 0x9E3779B1u;
        uint8_t& counter = image_edges[edge >> 16 & (edge_counters - 1)];
        if (counter != UINT8_MAX) ++counter;
        previous_ = here;
    }

private:
    uint32_t previous_ = 0;
};

// Well over what any run needs, and little enough that a hang ends as a
// finding in seconds: the relay costs 20 to 30 instructions a byte of its
// file read in blocks, some 170 read a byte at a time, and up to 300 for
// empty lines, for each of its two passes; the clock's scan far less.
constexpr uint64_t instructions_at_start = 2'000'000, instructions_per_file_byte = 1'000;

uint64_t instruction_limit(const sim::Machine& pc)
{
    uint64_t bytes = 0;
    for (const auto& [name, file] : pc.files) bytes += file.bytes.size();
    return instructions_at_start + instructions_per_file_byte * bytes;
}

// Where a vector of the 8259's lines leads neither into the BIOS (segment
// F000h) nor nowhere, the host has a handler of its own: as the simulated
// PC models it for the host-code tier, it acknowledges the 8259 and leaves
// the UART alone.
void place_host_handlers(sim::Machine& pc)
{
    constexpr uint16_t bios_segment = 0xF000;
    // push ax; mov al, 20h; out 20h, al; pop ax; iret
    const uint8_t acknowledge[] = {0x50, 0xB0, 0x20, 0xE6, 0x20, 0x58, 0xCF};
    for (int line = 0; line < 8; ++line) {
        const FarPtr vector = pc.vectors[sim::Pic8259::first_vector + line];
        if (vector == FarPtr{0, 0} || vector.segment == bios_segment) continue;
        for (size_t i = 0; i < sizeof acknowledge; ++i) pc.byte_at(vector.segment, static_cast<uint16_t>(vector.offset + i)) = acknowledge[i];
    }
}

}  // namespace

int run_image(sim::Machine& pc, const std::string& name)
{
    place_host_handlers(pc);
    machine_code::CpuPc cpu(pc);
    cpu.load(machine_code::program_path(name));
    EdgeCounter edges;
    cpu.before_instruction = [&edges](uint64_t, FarPtr at) { edges.count(at); };
    const machine_code::Ending ending = cpu.run(instruction_limit(pc));
    expect_equal("how the image's run ended", ending.fault, "");
    return ending.status;
}

}  // namespace fuzz

// Unicorn leaks a little with every engine it closes (cpu_pc.cpp), so
// libFuzzer's leak check would take every input for a leak: it would run
// each a second time and scan the heap, for a third of the speed. The image
// targets turn it off unless their command line turns it on again; the
// host-code targets keep it for the code that both share.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char no_leak_check[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, no_leak_check);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    ++*argc;
    return 0;
}
