#pragma once
// Every test starts from a freshly reset simulated PC.
#include <gtest/gtest.h>

#include "pc/sim/machine.h"

class FreshPc : public ::testing::Test {
protected:
    // Reset before any member of a derived fixture takes a part of the PC.
    FreshPc() { sim::pc().reset(); }
    sim::Machine& machine = sim::pc();
};
