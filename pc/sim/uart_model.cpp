// The 16550A model: what the chip does on each register access.
#include "pc/sim/uart_model.h"

namespace sim {

using namespace uart;

namespace {
constexpr uint8_t all_interrupts =
    received_data_interrupt | holding_empty_interrupt | line_status_interrupt | modem_status_interrupt;
}  // namespace

uint8_t Uart::read(uint8_t offset)
{
    if (before_read) before_read(offset & 7);
    // A read can clear what raised the line (a byte taken, a status read):
    // the 8259 must see it fall, so that the next rise is an edge.
    const bool line_before = interrupt_line();
    const uint8_t value = register_value(offset & 7);
    if (interrupt_line() != line_before) changed();
    return value;
}

uint8_t Uart::register_value(uint8_t offset)
{
    switch (offset) {
    case data:
        return divisor_latched() ? dll : take_received();
    case interrupt_enable:
        return divisor_latched() ? dlm : ier;
    case interrupt_id: {
        const uint8_t id = identify();
        // Identifying the holding-register interrupt is what clears it.
        if (id == holding_register_empty) holding_empty_interrupt_ = false;
        return fifos_on() ? id | fifos_enabled : id;
    }
    case line_control:
        return lcr;
    case modem_control:
        return mcr;
    case line_status: {
        pass_line_status_read();
        const uint8_t value = lsr;
        lsr &= ~line_errors;  // the errors clear once read
        return value;
    }
    case modem_status: {
        const uint8_t value = msr;
        msr &= ~modem_deltas;  // the deltas clear once read
        return value;
    }
    default:
        return scr;
    }
}

void Uart::write(uint8_t offset, uint8_t value)
{
    switch (offset & 7) {
    case data:
        if (divisor_latched())
            dll = value;
        else
            start_transmit(value);
        break;
    case interrupt_enable:
        if (divisor_latched()) {
            dlm = value;
            break;
        }
        // Enabling the holding-register interrupt while it is empty raises it at once.
        if ((value & holding_empty_interrupt) && !(ier & holding_empty_interrupt) && (lsr & holding_empty))
            holding_empty_interrupt_ = true;
        ier = value & all_interrupts;  // the upper four bits read as zero
        break;
    case uart::fifo_control:
        set_fifo_control(value);
        break;
    case line_control:
        lcr = value;
        break;
    case modem_control:
        mcr = value & 0x1F;  // the four outputs and loopback; the upper three bits read as zero
        break;
    case line_status:
    case modem_status:
        break;  // read-only
    default:
        scr = value;
    }
}

// By the chip's priorities: line status, received data, holding register
// empty, modem status.
uint8_t Uart::identify() const
{
    if ((ier & line_status_interrupt) && (lsr & line_errors)) return line_status_changed;
    if ((ier & received_data_interrupt) && !received_.empty()) {
        if (received_.size() >= trigger_level()) return data_received;
        if (!receiving_ || waited_before_burst_ > 0) return character_timeout;
    }
    if ((ier & holding_empty_interrupt) && holding_empty_interrupt_) return holding_register_empty;
    if ((ier & modem_status_interrupt) && (msr & modem_deltas)) return modem_status_changed;
    return no_interrupt;
}

bool Uart::interrupt_line() const { return (mcr & out2) && identify() != no_interrupt; }

void Uart::start_transmit(uint8_t byte)
{
    if (transmit_reads_left_ > 0) ++lost_bytes_;  // the byte still waiting is overwritten
    thr = byte;
    holding_empty_interrupt_ = false;
    if (transmit_reads_ == 0) {
        finish_transmit();
        return;
    }
    lsr &= ~(holding_empty | transmitter_empty);
    transmit_reads_left_ = transmit_reads_;
}

// The shift register sends its character first; then the holding register
// hands on a byte whose time has come. Idle reads count once the next
// character shows that they fell between two.
void Uart::pass_line_status_read()
{
    if (shift_reads_left_ > 0 && --shift_reads_left_ == 0) lsr |= transmitter_empty;
    if (transmit_reads_left_ > 0 && --transmit_reads_left_ == 0) finish_transmit();
    if (transmit_reads_ > 0 && shift_reads_left_ == 0 && sent_any_) ++idle_since_last_character_;
}

// The byte moves from the holding register to the shift register: the
// holding register is empty again, and the shift register busy for a
// character's time.
void Uart::finish_transmit()
{
    transmit_reads_left_ = 0;
    lsr |= holding_empty;
    shift_reads_left_ = transmit_reads_;
    if (shift_reads_left_ == 0)
        lsr |= transmitter_empty;
    else
        lsr &= ~transmitter_empty;
    idle_between_characters_ += idle_since_last_character_;
    idle_since_last_character_ = 0;
    sent_any_ = true;
    holding_empty_interrupt_ = true;
    transmitted_ += static_cast<char>(thr);
    if (drop_after_ != SIZE_MAX && --drop_after_ == 0) {
        drop_after_ = SIZE_MAX;
        set_modem_lines(msr & ~carrier);
    }
    if (byte_sent) byte_sent();
}

void Uart::set_modem_lines(uint8_t lines)
{
    const uint8_t old_lines = msr & modem_lines;
    const uint8_t change = (lines & modem_lines) ^ old_lines;
    uint8_t deltas = msr & modem_deltas;
    if (change & cts) deltas |= delta_cts;
    if (change & dsr) deltas |= delta_dsr;
    if ((change & ring) && (old_lines & ring)) deltas |= ring_ended;
    if (change & carrier) deltas |= delta_carrier;
    msr = (lines & modem_lines) | deltas;
    changed();
}

void Uart::set_carrier(bool up) { set_modem_lines(up ? msr | carrier : msr & ~carrier); }

void Uart::carrier_drops_after(size_t bytes)
{
    drop_after_ = bytes;
    if (bytes == 0) {
        drop_after_ = SIZE_MAX;
        set_carrier(false);
    }
}

// Each byte may interrupt as it arrives; the pause after the last lets
// bytes below the trigger level time out. Bytes that waited before the
// burst have timed out already, and a new byte does not take that back.
void Uart::receive(const std::string& bytes)
{
    waited_before_burst_ = received_.size();
    receiving_ = true;
    for (char c : bytes) {
        take_in(static_cast<uint8_t>(c));
        changed();
    }
    receiving_ = false;
    changed();
}

void Uart::receive_break()
{
    lsr |= break_received;
    receive(0);
}

// With the FIFOs off a second byte replaces the unread one; with them on a
// byte finding the FIFO full is lost. Either way line status says overrun.
void Uart::take_in(uint8_t byte)
{
    const size_t room = fifos_on() ? receive_fifo_size : 1;
    if (received_.size() == room) {
        lsr |= overrun;
        if (fifos_on()) return;
        clear_received();
    }
    received_.push_back(byte);
    rbr = received_.front();
    lsr |= data_ready;
}

// An empty buffer reads as the last byte it held.
uint8_t Uart::take_received()
{
    if (received_.empty()) return rbr;
    const uint8_t byte = received_.front();
    received_.pop_front();
    if (waited_before_burst_ > 0) --waited_before_burst_;
    if (received_.empty())
        lsr &= ~data_ready;
    else
        rbr = received_.front();
    return byte;
}

void Uart::clear_received()
{
    received_.clear();
    waited_before_burst_ = 0;
    lsr &= ~data_ready;
}

// The bits other than fifo_enable take effect only in a write that sets
// it; turning the FIFOs on or off empties both.
void Uart::set_fifo_control(uint8_t value)
{
    const bool switched = (value ^ fcr_) & fifo_enable;
    if (!(value & fifo_enable)) value = 0;
    if (switched) value |= clear_receive_fifo | clear_transmit_fifo;
    fcr_ = value & (fifo_enable | dma_mode | trigger_level_bits);
    if (value & clear_receive_fifo) clear_received();
    if ((value & clear_transmit_fifo) && transmit_reads_left_ > 0) {
        transmit_reads_left_ = 0;  // the byte waiting never goes out
        lsr |= holding_empty;
        if (shift_reads_left_ == 0) lsr |= transmitter_empty;
        holding_empty_interrupt_ = true;
    }
}

unsigned Uart::trigger_level() const
{
    if (!fifos_on()) return 1;
    static const unsigned levels[] = {1, 4, 8, 14};
    return levels[fcr_ >> 6];
}

void Uart::changed()
{
    if (line_changed) line_changed();
}

}  // namespace sim
