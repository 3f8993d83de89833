// The 8250/16450 model: what the chip does on each register access.
#include "pc/sim/machine.h"

namespace sim {

using namespace uart;

namespace {
constexpr uint8_t all_interrupts =
    received_data_interrupt | holding_empty_interrupt | line_status_interrupt | modem_status_interrupt;
}  // namespace

uint8_t Uart::read(uint8_t offset)
{
    if (before_read) before_read(offset & 7);
    switch (offset & 7) {
    case data:
        if (divisor_latched()) return dll;
        lsr &= ~data_ready;
        return rbr;
    case interrupt_enable:
        return divisor_latched() ? dlm : ier;
    case interrupt_id: {
        const uint8_t id = identify();
        // Identifying the holding-register interrupt is what clears it.
        if (id == holding_register_empty) holding_empty_interrupt_ = false;
        return id;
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
    case interrupt_id:
        break;  // no FIFO on an 8250 or 16450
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
    if ((ier & received_data_interrupt) && (lsr & data_ready)) return data_received;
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
    if (machine_ && machine_->on_send) machine_->on_send();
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

void Uart::receive(uint8_t byte)
{
    if (lsr & data_ready) lsr |= overrun;
    rbr = byte;
    lsr |= data_ready;
    changed();
}

void Uart::receive(const std::string& bytes)
{
    for (char c : bytes) receive(static_cast<uint8_t>(c));
}

void Uart::changed()
{
    if (machine_) machine_->raise_pending_interrupts();
}

}  // namespace sim
