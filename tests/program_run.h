#pragma once
// The one way a test runs the program it is linked with, whichever tier
// runs it: the program code compiled for the host (simulated_run.cpp), or
// the built .COM image on the machine-code tier's CPU (machine_code/
// built_run.cpp), both inside the same simulated PC. A behaviour's test is
// written once against this and linked into both, so that one assertion
// holds both twins.
#include <ostream>
#include <string>

// Where the program's standard output goes: the console, or a file, as a
// host's batch file redirects it.
enum class StandardOutput { console, redirected };

// How a run ended: its exit status (-1 when it did not end), and what the
// tier saw go wrong on the way ("" when nothing did): on the machine-code
// tier a CPU fault, a hang, a handler that changed what it interrupted.
struct Outcome {
    int status = -1;
    std::string fault;
    bool operator==(const Outcome&) const = default;
};
inline Outcome exited(int status) { return {status, ""}; }
inline void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << "exit status " << outcome.status << (outcome.fault.empty() ? "" : ", ") << outcome.fault;
}

// Runs the program from start-up on the simulated PC as the test arranged
// it, as DOS starts it with this command tail.
Outcome run_program(const std::string& tail, StandardOutput output = StandardOutput::console);
