#pragma once
// SENDARO's runs: what went out on a port's line.
#include <string>

#include "tests/fresh_pc.h"

namespace relay_test {

inline std::string line_of(int port) { return sim::pc().com(port).transmitted(); }

}  // namespace relay_test
