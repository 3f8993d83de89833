#pragma once
// Every test starts from a freshly reset simulated PC.
#include <gtest/gtest.h>

#include "pc/sim/machine.h"

class FreshPc : public ::testing::Test {
protected:
    void SetUp() override { sim::pc().reset(); }
    sim::Machine& machine = sim::pc();
};
