#pragma once
// Every test starts from a freshly reset simulated PC, as DOS starts a
// program: nothing that a test or a run before it kept reaches it. A test
// that tries its cases in a loop resets the PC again for each.
#include <gtest/gtest.h>

#include "pc/sim/machine.h"
#include "tests/program_run.h"

inline sim::Machine& fresh_pc()
{
    sim::pc().reset();
    return sim::pc();
}

class FreshPc : public ::testing::Test {
protected:
    // Reset before any member of a derived fixture takes a part of the PC.
    sim::Machine& pc = fresh_pc();
};
