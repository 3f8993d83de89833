#pragma once
// Runs SENDARO from start-up on a freshly reset simulated PC.
#include <string>

#include "pc/program.h"
#include "pc/sim/machine.h"

namespace relay_test {

inline sim::Machine& fresh_pc()
{
    sim::pc().reset();
    return sim::pc();
}

inline void set_tail(const std::string& tail) { sim::pc().command_tail = tail; }

// Runs the program with output redirected, as a host's batch file would.
inline int run_redirected(const std::string& tail)
{
    set_tail(tail);
    sim::pc().stdout_redirected = true;
    return sim::run(start_program);
}

inline std::string line_of(int port) { return sim::pc().com(port).transmitted(); }

}  // namespace relay_test
