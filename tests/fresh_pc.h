#pragma once
// Every host test starts from a freshly reset simulated PC, as DOS starts a
// program: nothing that a test or a run before it kept reaches it. A test
// that tries its cases in a loop resets the PC again for each.
#include <gtest/gtest.h>

#include <string>

#include "pc/program.h"
#include "pc/sim/machine.h"

class FreshPc : public ::testing::Test {
protected:
    // Reset before any member of a derived fixture takes a part of the PC.
    FreshPc() { pc.reset(); }
    sim::Machine& pc = sim::pc();
};

// Where the program's standard output goes: the console, or a file, as a
// host's batch file redirects it.
enum class StandardOutput { console, redirected };

// Runs the program the test is linked with from start-up, as DOS starts it
// with this command tail; gives its exit status.
inline int run_program(const std::string& tail, StandardOutput output = StandardOutput::console)
{
    sim::Machine& pc = sim::pc();
    pc.command_tail = tail;
    if (output == StandardOutput::redirected) pc.stdout_redirected = true;
    return sim::run(start_program);
}
