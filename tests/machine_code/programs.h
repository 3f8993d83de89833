#pragma once
// Runs the built programs on the machine-code tier.
#include <functional>
#include <string>

#include "tests/fresh_pc.h"
#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

inline std::string program_path(const std::string& name) { return std::string(DOS_OUTPUT_DIR) + "/" + name + ".COM"; }
inline std::string symbols_path(const std::string& name) { return std::string(DOS_OUTPUT_DIR) + "/" + name + ".sym"; }

// Runs the image with this tail on the simulated PC as the test arranged
// it; `prepare` gets the CPU before the first instruction. A run longer than
// instruction_limit counts as a hang. For what only this tier can show:
// a behaviour that both tiers share runs through run_program.
inline Ending run_image(const std::string& program, const std::string& tail,
                          const std::function<void(CpuPc&)>& prepare = {},
                          uint64_t instruction_limit = 20'000'000)
{
    sim::Machine& pc = sim::pc();
    pc.command_tail = tail;
    CpuPc cpu(pc);
    cpu.load(program_path(program));
    if (prepare) prepare(cpu);
    return cpu.run(instruction_limit);
}

}  // namespace machine_code
