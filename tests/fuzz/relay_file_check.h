#pragma once
// SENDARO relaying a file, decoded from one fuzz input and checked against
// the relay's model; both relay_file targets run it, each on its own tier.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/program_run.h"

namespace fuzz {

// Arranges the simulated PC as the input says, runs SENDARO with
// run_program and aborts with both sides shown where it and the model differ.
void check_relay_file(const uint8_t* data, size_t size, const ProgramRun& run_program);

}  // namespace fuzz
