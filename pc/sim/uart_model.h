#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "pc/uart_registers.h"

namespace sim {

// A 16550A shaped like an emulator's device model: registers as fields, one
// read and one write that switch on the offset, and identify() as the one
// place that decides what the chip asserts. With its FIFOs off it is the
// 8250/16450 of older PCs. It knows nothing of the board: it drives an
// interrupt line, which the board reads (interrupt_line) after each register
// access and is told of (line_changed) when the chip moves it by itself.
// Loopback (modem control bit 4) is kept as a bit but not acted on: nothing
// here uses it. The transmitter is modelled as its holding register alone,
// which is what a sender that waits for "holding register empty" sees.
class Uart {
public:
    explicit Uart(uint16_t base = 0) : base_(base) {}
    uint8_t read(uint8_t offset);  // with the chip's side effects
    void write(uint8_t offset, uint8_t value);
    uint8_t identify() const;      // the interrupt identification value, without the FIFO bits
    bool interrupt_line() const;   // what reaches the 8259: gated by OUT2, as on a PC
    // Called when a byte arriving or a modem line moving may have moved the
    // interrupt line; the board samples it then, and after every access.
    std::function<void()> line_changed;
    std::function<void()> byte_sent;  // called as each byte leaves the holding register

    // Back door for tests.
    void set_carrier(bool up);
    void set_modem_lines(uint8_t lines);     // CTS, DSR, RI and DCD (bits 4 to 7); deltas as the chip sets them
    void carrier_drops_after(size_t bytes);  // carrier falls once this many more bytes have gone out
    // Bytes from the caller, back to back, then a pause of four character
    // times at least (a burst). With the FIFOs off a byte overruns an unread
    // one; with them on it waits in the receive FIFO, and one arriving when
    // that is full is lost (overrun), as on the chip.
    void receive(uint8_t byte) { receive(std::string(1, static_cast<char>(byte))); }
    void receive(const std::string& bytes);
    void receive_break();  // the caller holds the line low: a zero byte and "break" in line status
    // The FIFO control as last set (what a host driver left), and the bytes
    // still in the receive buffer (the FIFO, or the one receive register).
    uint8_t fifo_control() const { return fcr_; }
    bool fifos_on() const { return fcr_ & uart::fifo_enable; }
    std::string held_bytes() const { return std::string(received_.begin(), received_.end()); }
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

    // Registers as fields; rbr is the byte a read of offset 0 gives next.
    uint8_t rbr = 0, thr = 0, ier = 0, lcr = uart::eight_none_one, mcr = 0,
            lsr = uart::holding_empty | uart::transmitter_empty, msr = 0, scr = 0, dll = 1, dlm = 0;

private:
    uint8_t register_value(uint8_t offset);  // read's switch on the offset, with the side effects
    bool divisor_latched() const { return lcr & uart::divisor_latch_access; }
    void start_transmit(uint8_t byte);
    void finish_transmit();
    void pass_line_status_read();  // one tick of the model's clock
    void changed();  // a back-door change may move the interrupt line
    uint8_t take_received();
    void take_in(uint8_t byte);
    void set_fifo_control(uint8_t value);
    void clear_received();
    unsigned trigger_level() const;

    uint16_t base_;
    uint8_t fcr_ = 0;
    std::deque<uint8_t> received_;  // the receive FIFO, or the receive register alone with the FIFOs off
    bool receiving_ = false;        // within a burst: no timeout yet for its bytes...
    size_t waited_before_burst_ = 0;  // ...but for those that were there before it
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
