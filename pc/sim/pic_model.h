#pragma once
#include <cstdint>

namespace sim {

// The 8259 interrupt controller as the PC wires it: edge triggered, fully
// nested, its eight lines on vectors 08h to 0Fh. Registers as fields; the
// lines are sampled after each change of what drives them.
class Pic8259 {
public:
    static constexpr uint8_t first_vector = 0x08;

    uint8_t mask = 0xB8;     // interrupt mask register (port 21h); set bits hold a line off
    uint8_t requests = 0;    // interrupt request register
    uint8_t in_service = 0;  // in-service register

    // The lines' levels, one bit each: a line that has risen since the last
    // sample latches a request, masked or not.
    void sample(uint8_t levels);
    // A write to the command port (20h): a non-specific or specific end of interrupt.
    void command(uint8_t value);
    // The line that would interrupt the CPU now, if it takes interrupts: the
    // highest priority request that is unmasked and outranks every line in
    // service. -1 when there is none.
    int pending() const;
    // The CPU takes the interrupt of that line: its request goes in service.
    // Returns the vector the CPU calls.
    uint8_t acknowledge(int line);

private:
    uint8_t levels_ = 0;
};

}  // namespace sim
