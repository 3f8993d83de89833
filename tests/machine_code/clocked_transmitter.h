#pragma once
// A UART's transmitter in time: the holding register and the shift
// register, one character taking its time on a clock the caller keeps (the
// machine-code tier's, in instructions). A byte written goes straight to an
// idle shift register, else waits in the holding register until the shift
// register has sent its character; "holding register empty" rises as the
// shift register takes it, and the line is idle once both are empty. For a
// sender that polls line status: it raises no interrupt.
#include <cstddef>
#include <cstdint>

namespace machine_code {

class ClockedTransmitter {
public:
    explicit ClockedTransmitter(double character_time) : character_time_(character_time) {}
    // The sender writes a byte into the holding register at `now`.
    void hold(double now);
    // The line status bits (holding register empty, transmitter empty) that
    // are down at `now`.
    uint8_t busy_bits(double now);

    double character_time() const { return character_time_; }
    size_t characters() const { return characters_; }
    size_t overwritten() const { return overwritten_; }  // written while the holding register was full
    double first_written() const { return first_written_; }
    // When the last character written has left the shift register.
    double line_idle_at() const { return holding_full_ ? shift_ends_ + character_time_ : shift_ends_; }
    // The time the line needs for the characters, over the time from the
    // first written to the last sent: 1 for a line kept busy back to back.
    double ratio_to_line() const;

private:
    void advance(double now);

    double character_time_;
    double shift_ends_ = 0;  // when the shift register's character has gone
    bool holding_full_ = false;
    size_t characters_ = 0, overwritten_ = 0;
    double first_written_ = 0;
};

}  // namespace machine_code
