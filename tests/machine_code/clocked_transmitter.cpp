// The transmitter in time.
#include "tests/machine_code/clocked_transmitter.h"

#include "pc/uart_registers.h"

namespace machine_code {

// The holding register hands its byte on when the shift register is done.
void ClockedTransmitter::advance(double now)
{
    if (!holding_full_ || now < shift_ends_) return;
    holding_full_ = false;
    shift_ends_ += character_time_;
}

void ClockedTransmitter::hold(double now)
{
    advance(now);
    if (characters_++ == 0) first_written_ = now;
    if (holding_full_) {
        ++overwritten_;
        --characters_;  // the byte waiting is lost, the new one takes its place
    } else if (now >= shift_ends_) {
        shift_ends_ = now + character_time_;
    } else {
        holding_full_ = true;
    }
}

uint8_t ClockedTransmitter::busy_bits(double now)
{
    advance(now);
    uint8_t busy = 0;
    if (holding_full_) busy |= uart::holding_empty;
    if (holding_full_ || now < shift_ends_) busy |= uart::transmitter_empty;
    return busy;
}

double ClockedTransmitter::ratio_to_line() const
{
    if (characters_ == 0) return 1;
    return static_cast<double>(characters_) * character_time_ / (line_idle_at() - first_written_);
}

}  // namespace machine_code
