#pragma once
// KALVOREN on a caller log, decoded from one fuzz input and checked against
// the clock's model; both clock targets run it, each on its own tier.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/program_run.h"

namespace fuzz {

// Arranges the simulated PC as the input says, runs KALVOREN with
// run_program and aborts with both sides shown where it and the model differ.
void check_clock(const uint8_t* data, size_t size, const ProgramRun& run_program);

}  // namespace fuzz
