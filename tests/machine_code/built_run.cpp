// The machine-code tier's run: the built image of the program the test is
// about (TESTED_PROGRAM) on the CPU inside the simulated PC.
#include <gtest/gtest.h>

#include "tests/machine_code/programs.h"
#include "tests/program_run.h"

Outcome run_program(const std::string& tail, StandardOutput output)
{
    // Well over what the longest shared case needs: three blocks of lines
    // sent at forty line-status reads a character, on the screen.
    constexpr uint64_t instruction_limit = 60'000'000;
    if (output == StandardOutput::redirected) sim::pc().stdout_redirected = true;
    const machine_code::Ending ending = machine_code::run_image(TESTED_PROGRAM, tail, {}, instruction_limit);
    // A behaviour that both tiers share never expects the CPU to fault or
    // hang, also where a test looks only at what the run left.
    EXPECT_EQ(ending.fault, "") << "the built " << TESTED_PROGRAM << " with " << tail;
    return {ending.status, ending.fault};
}
