#pragma once
// What both relay targets check of a whole run of SENDARO: the form of its
// error report, and that every port is left as the host had it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "pc/sim/machine.h"
#include "tests/fuzz/check.h"
#include "tests/fuzz/program_run.h"

namespace fuzz {

constexpr const char* line_end = "\r\n";

// The report's head; its code location is the program's to choose.
inline std::string report_head(const std::string& message, int step)
{
    return line_end + message + " in line " + std::to_string(step) + " of module SENDAR3A at address ";
}

// Checks `shown` from `from` on: the report, and nothing after it.
inline void expect_report(const std::string& shown, size_t from, const std::string& message, int step)
{
    const std::string head = report_head(message, step);
    const std::string rest = shown.substr(std::min(from, shown.size()));
    expect_equal("the error report", rest.substr(0, head.size()), head);
    const std::string location = rest.substr(head.size());
    bool hex_location = location.size() == 11 && location[4] == ':' && location.substr(9) == line_end;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        hex_location = hex_location && std::isxdigit(static_cast<unsigned char>(location[i])) &&
                       !std::islower(static_cast<unsigned char>(location[i]));
    if (!hex_location) disagree("the report's code location", location, "XXXX:XXXX\r\n");
}

// Everything of the four ports that the relay must give back or leave
// alone: the two vectors, the 8259's mask, and each UART's interrupt
// enable, modem control, line control, divisor, FIFO control and scratch.
inline std::string port_state(sim::Machine& pc)
{
    char text[64];
    std::snprintf(text, sizeof text, "vectors %04X:%04X %04X:%04X mask %02X", pc.vectors[0x0B].segment,
                  pc.vectors[0x0B].offset, pc.vectors[0x0C].segment, pc.vectors[0x0C].offset, pc.pic.mask);
    std::string state = text;
    for (int port = 1; port <= 4; ++port) {
        const sim::Uart& u = pc.com(port);
        std::snprintf(text, sizeof text, " | IER %02X MCR %02X LCR %02X DL %02X%02X FCR %02X SCR %02X", u.ier, u.mcr,
                      u.lcr, u.dlm, u.dll, u.fifo_control(), u.scr);
        state += text;
    }
    return state;
}

// Runs SENDARO from start-up, output redirected as in a host's batch file,
// and checks what every way of ending has in common: status 0, the ports
// as they were, no file left open.
inline void run_relay(sim::Machine& pc, const std::string& tail, const ProgramRun& run_program)
{
    const std::string ports_before = port_state(pc);
    pc.command_tail = tail;
    pc.stdout_redirected = true;
    expect_equal("the exit status", run_program(pc), 0);
    expect_equal("the ports afterwards", port_state(pc), ports_before);
    expect("the port guard is released", !pc.port_guard.has_value());
    expect_equal("files left open", pc.open_handles(), 0);
}

}  // namespace fuzz
