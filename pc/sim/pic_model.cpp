// The 8259 model: requests, priority and the end of interrupt.
#include "pc/sim/pic_model.h"

#include "pc/pic_registers.h"

namespace sim {

namespace {
constexpr uint8_t specific_eoi = 0x60;
}  // namespace

void Pic8259::sample(uint8_t levels)
{
    requests |= levels & ~levels_;
    levels_ = levels;
}

void Pic8259::command(uint8_t value)
{
    // A non-specific end of interrupt names no level: its low three bits do not count.
    if ((value & 0xF8) == pic::end_of_interrupt)
        in_service &= in_service - 1;  // the highest priority in service is the lowest bit
    else if ((value & 0xF8) == specific_eoi)
        in_service &= ~(1 << (value & 7));
}

int Pic8259::pending() const
{
    const uint8_t ready = requests & ~mask;
    for (int line = 0; line < 8; ++line) {
        // A line in service holds off itself and every line of lower priority.
        if (in_service & (1 << line)) return -1;
        if (ready & (1 << line)) return line;
    }
    return -1;
}

uint8_t Pic8259::acknowledge(int line)
{
    requests &= ~(1 << line);
    in_service |= 1 << line;
    return first_vector + line;
}

}  // namespace sim
