// Instructions the real code executes, counted on the machine-code tier with
// a transmitter that is always ready, so that only work counts, not waiting.
// Prints SENDARO's cost per relayed byte, and per line of each shape the
// benchmark sends (short, ordinary and long lines), redirected and on the
// screen, and KALVOREN's per caller-log byte. Each figure is the difference
// between a run on a fixture and one on twice that fixture, so start-up and
// ending drop out.
//
//     machine_code_cost [CALLER_LOG]
//
// With a file named, KALVOREN's figure is taken on that caller log (and on
// it twice) instead of on one made here.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/machine_code/engine.h"
#include "tests/machine_code/line_shapes.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

bool failed = false;

struct Count {
    uint64_t instructions;
    size_t bytes;
};

// Counts the image's own instructions: those of the BIOS and DOS stubs
// (segment F000h) and of the video BIOS (C000h) are the simulated PC's,
// not the program's work.
void count_program_instructions(CpuPc& cpu, uint64_t& executed)
{
    cpu.before_instruction = [&executed](uint64_t, FarPtr at) { executed += !runs_in_bios(at); };
}

Count relay(const std::string& text, bool redirected)
{
    sim::Machine& pc = fresh_pc();
    pc.files["NEWS.TXT"].bytes = text;
    pc.stdout_redirected = redirected;
    uint64_t executed = 0;
    const Ending ending =
        run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { count_program_instructions(cpu, executed); });
    if (!ending.fault.empty()) std::fprintf(stderr, "SENDARO failed: %s\n", ending.fault.c_str());
    failed |= ending.status != 0;
    return {executed, pc.com(2).transmitted().size()};
}

// What relaying the shape's fixture once more costs.
Count extra_relay(const Shape& shape, bool redirected)
{
    const std::string text = fixture(shape, shape.lines);
    const Count one = relay(text, redirected), two = relay(text + text, redirected);
    return {two.instructions - one.instructions, two.bytes - one.bytes};
}

// Caller-log lines of 100 characters, one in ten with a time.
std::string caller_log(int count)
{
    std::string log;
    for (int i = 0; i < count; ++i) {
        std::string line = i % 10 ? "caller " + std::to_string(i) + " read the news" : "00 / Line 1 (12:34:56) connected";
        line.resize(98, '.');
        log += line + "\r\n";
    }
    return log;
}

Count clock(const std::string& log)
{
    sim::Machine& pc = fresh_pc();
    pc.files["CALLER.LOG"].bytes = log;
    uint64_t executed = 0;
    // A large log takes more than the usual limit: allow a hundred a byte.
    const Ending ending = run_image(
        "KALVOREN", "CALLER.LOG +01:00",
        [&](CpuPc& cpu) { count_program_instructions(cpu, executed); },
        20'000'000 + 100 * log.size());
    if (!ending.fault.empty()) std::fprintf(stderr, "KALVOREN failed: %s\n", ending.fault.c_str());
    failed |= ending.status != 0;
    return {executed, log.size()};
}

// One figure a line, its label padded so that the figures line up.
void print_figure(const std::string& label, int decimals, double figure, const char* unit)
{
    std::printf("%-72s %9.*f %s\n", (label + ":").c_str(), decimals, figure, unit);
}

void print_relay(const std::string& mode, bool redirected)
{
    const Count bytes = extra_relay(ordinary, redirected);
    print_figure("SENDARO, " + mode, 1, static_cast<double>(bytes.instructions) / static_cast<double>(bytes.bytes),
                 "instructions per relayed byte (ordinary lines)");
    for (const Shape& shape : shapes)
        print_figure("SENDARO, " + mode + ", " + shape.name + " (" + shape.lengths + ")", 1,
                     static_cast<double>(extra_relay(shape, redirected).instructions) / shape.lines,
                     "instructions per line");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string log = caller_log(2000);
    if (argc > 1) {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 1;
        }
        log.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    print_relay("redirected", true);
    print_relay("on the screen", false);
    const Count one = clock(log), two = clock(log + log);
    print_figure("KALVOREN", 2,
                 static_cast<double>(two.instructions - one.instructions) / static_cast<double>(two.bytes - one.bytes),
                 "instructions per caller-log byte");
    return failed ? 1 : 0;
}
