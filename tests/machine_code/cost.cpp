// Instructions the real code executes, counted on the machine-code tier with
// a transmitter that is always ready, so that only work counts, not waiting.
// Prints SENDARO's cost per relayed byte and per line, redirected and on the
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
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr int lines = 200;
bool failed = false;

// Ordinary text: lines of 79 characters.
std::string news(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = "Line " + std::to_string(i) + " of the news: ";
        while (line.size() < 79) line += static_cast<char>('a' + line.size() % 26);
        text += line + "\r\n";
    }
    return text;
}

struct Count {
    uint64_t instructions;
    size_t bytes;
};

// Counts the image's own instructions: those of the BIOS and DOS stubs
// (segment F000h) are the simulated PC's, not the program's work.
void count_program_instructions(CpuPc& cpu, uint64_t& executed)
{
    cpu.before_instruction = [&executed](uint64_t, FarPtr at) { executed += at.segment != bios_segment; };
}

Count relay(int count, bool redirected)
{
    sim::Machine& pc = fresh_pc();
    pc.files["NEWS.TXT"].bytes = news(count);
    pc.stdout_redirected = redirected;
    uint64_t executed = 0;
    const Ending ending =
        run_program("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { count_program_instructions(cpu, executed); });
    if (!ending.fault.empty()) std::fprintf(stderr, "SENDARO failed: %s\n", ending.fault.c_str());
    failed |= ending.status != 0;
    return {executed, pc.com(2).transmitted().size()};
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
    const Ending ending = run_program(
        "KALVOREN", "CALLER.LOG +01:00",
        [&](CpuPc& cpu) { count_program_instructions(cpu, executed); },
        20'000'000 + 100 * log.size());
    if (!ending.fault.empty()) std::fprintf(stderr, "KALVOREN failed: %s\n", ending.fault.c_str());
    failed |= ending.status != 0;
    return {executed, log.size()};
}

void print_relay(const char* mode, bool redirected)
{
    const Count one = relay(lines, redirected), two = relay(2 * lines, redirected);
    const double instructions = static_cast<double>(two.instructions - one.instructions);
    std::printf("SENDARO, %-15s %7.1f instructions per relayed byte, %8.1f per line of 79 characters\n", mode,
                instructions / static_cast<double>(two.bytes - one.bytes), instructions / lines);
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
    print_relay("redirected:", true);
    print_relay("on the screen:", false);
    const Count one = clock(log), two = clock(log + log);
    std::printf("KALVOREN:                 %7.2f instructions per caller-log byte\n",
                static_cast<double>(two.instructions - one.instructions) / static_cast<double>(two.bytes - one.bytes));
    return failed ? 1 : 0;
}
