#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "pc/uart_registers.h"

namespace sim {

class Machine;

// An 8250/16450 shaped like an emulator's device model: registers as fields,
// one read and one write that switch on the offset, and identify() as the one
// place that decides what the chip asserts. Loopback (modem control bit 4)
// is kept as a bit but not acted on: nothing here uses it.
class Uart {
public:
    explicit Uart(uint16_t base = 0) : base_(base) {}
    uint8_t read(uint8_t offset);  // with the chip's side effects
    void write(uint8_t offset, uint8_t value);
    uint8_t identify() const;      // the interrupt identification value
    bool interrupt_line() const;   // what reaches the 8259: gated by OUT2, as on a PC

    // Back door for tests.
    void set_carrier(bool up);
    void set_modem_lines(uint8_t lines);     // CTS, DSR, RI and DCD (bits 4 to 7); deltas as the chip sets them
    void carrier_drops_after(size_t bytes);  // carrier falls once this many more bytes have gone out
    void receive(uint8_t byte);              // a byte from the caller; overruns an unread one, as the chip does
    void receive(const std::string& bytes);  // one arrival after another
    // Each byte written then keeps the holding register full for this many
    // line-status reads before it goes out (0: it goes out at once). A
    // line-status read is the model's clock: a character takes as many to
    // leave the shift register, so "shift register empty" rises that many
    // reads after "holding register empty", as on the chip.
    void transmit_takes(unsigned line_status_reads) { transmit_reads_ = line_status_reads; }
    // Line-status reads during which the shift register stood idle between
    // one character and the next: a sender that refills the holding register
    // as soon as it is empty keeps the line busy back to back.
    size_t shift_register_idle_reads() const { return idle_between_characters_; }
    // Called before each register read with its offset, so that a test can
    // change the modem lines (carrier falling or rising) at any read.
    std::function<void(uint8_t offset)> before_read;
    void set_modem_control(uint8_t value)
    {
        mcr = value;
        changed();  // OUT2 gates the interrupt line
    }
    void set_line_control(uint8_t value) { lcr = value; }
    void set_divisor(uint16_t value)
    {
        dll = value & 0xFF;
        dlm = value >> 8;
    }
    uint16_t divisor() const { return dll | dlm << 8; }
    const std::string& transmitted() const { return transmitted_; }
    size_t lost_bytes() const { return lost_bytes_; }  // written while the holding register was full
    uint16_t base() const { return base_; }

    // Registers as fields.
    uint8_t rbr = 0, thr = 0, ier = 0, lcr = uart::eight_none_one, mcr = 0,
            lsr = uart::holding_empty | uart::transmitter_empty, msr = 0, scr = 0, dll = 1, dlm = 0;

private:
    friend class Machine;
    bool divisor_latched() const { return lcr & uart::divisor_latch_access; }
    void start_transmit(uint8_t byte);
    void finish_transmit();
    void pass_line_status_read();  // one tick of the model's clock
    void changed();  // a back-door change may move the interrupt line

    uint16_t base_;
    Machine* machine_ = nullptr;
    std::string transmitted_;
    size_t lost_bytes_ = 0;
    size_t drop_after_ = SIZE_MAX;
    unsigned transmit_reads_ = 0;
    unsigned transmit_reads_left_ = 0;
    unsigned shift_reads_left_ = 0;  // until the character in the shift register is sent
    bool sent_any_ = false;
    size_t idle_since_last_character_ = 0;
    size_t idle_between_characters_ = 0;
    bool holding_empty_interrupt_ = false;
};

}  // namespace sim
