// The 16550A model (an 8250/16450 with its FIFOs off), reached through the
// ports as a program reaches it.
#include <gtest/gtest.h>

#include <string>

#include "pc/ports.h"
#include "tests/fresh_pc.h"

namespace {

using sim::Access;

constexpr uint16_t com2 = 0x2F8;

class UartTest : public FreshPc {
protected:
    uint8_t reg(uint8_t offset) { return in8(com2 + offset); }
    void set(uint8_t offset, uint8_t value) { out8(com2 + offset, value); }
    sim::Uart& chip = pc.com(2);
};

TEST_F(UartTest, EveryPortStartsAsTheHostLeftIt)
{
    const uint16_t bases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    for (int number = 1; number <= 4; ++number) {
        SCOPED_TRACE("COM" + std::to_string(number));
        const uint16_t base = bases[number - 1];
        EXPECT_EQ(pc.com(number).base(), base);
        EXPECT_EQ(in8(base + uart::modem_control), uart::dtr | uart::rts);
        EXPECT_EQ(in8(base + uart::line_control), 0x03);
        EXPECT_EQ(in8(base + uart::modem_status), uart::cts | uart::dsr | uart::carrier);
        EXPECT_EQ(in8(base + uart::interrupt_id), uart::no_interrupt);
        EXPECT_EQ(in8(base + uart::line_status), uart::holding_empty | uart::transmitter_empty);
        EXPECT_EQ(pc.com(number).divisor(), 3);
    }
}

TEST_F(UartTest, DivisorLatchStandsBehindOffsetsZeroAndOne)
{
    set(uart::interrupt_enable, uart::received_data_interrupt);
    set(uart::line_control, uart::divisor_latch_access | uart::eight_none_one);
    EXPECT_EQ(reg(uart::data), 3);
    EXPECT_EQ(reg(uart::interrupt_enable), 0);
    set(uart::data, 0x0C);
    set(uart::interrupt_enable, 0x01);  // the divisor's high byte while the latch is open
    EXPECT_EQ(reg(uart::line_control), 0x83);
    set(uart::line_control, uart::eight_none_one);

    EXPECT_EQ(chip.divisor(), 0x010C);
    EXPECT_EQ(reg(uart::interrupt_enable), 0x01);  // the enable register kept its value
    EXPECT_EQ(chip.transmitted(), "");             // nothing went out while the latch was open
    set(uart::data, 'A');
    EXPECT_EQ(chip.transmitted(), "A");
}

TEST_F(UartTest, CarrierFallsOnceTheGivenNumberOfBytesHasGoneOut)
{
    chip.carrier_drops_after(3);
    const char* const text = "HELLO";
    const uint8_t expected_status[] = {0xB0, 0xB0, 0x38, 0x30, 0x30};  // the delta shows once
    for (int i = 0; i < 5; ++i) {
        set(uart::data, text[i]);
        EXPECT_EQ(reg(uart::modem_status), expected_status[i]) << "after byte " << i + 1;
    }
    EXPECT_EQ(chip.transmitted(), "HELLO");  // the chip itself sends whatever it is given
}

TEST_F(UartTest, CarrierComesBackWithItsDelta)
{
    chip.set_carrier(false);
    EXPECT_EQ(reg(uart::modem_status), 0x38);
    chip.set_carrier(true);
    EXPECT_EQ(reg(uart::modem_status), 0xB8);
    EXPECT_EQ(reg(uart::modem_status), 0xB0);
}

TEST_F(UartTest, ReceivedByteIsReadyUntilRead)
{
    set(uart::interrupt_enable, uart::received_data_interrupt);
    chip.receive('x');
    EXPECT_EQ(reg(uart::line_status), 0x61);
    EXPECT_EQ(reg(uart::interrupt_id), 0x04);
    EXPECT_EQ(reg(uart::data), 'x');
    EXPECT_EQ(reg(uart::line_status), 0x60);
    EXPECT_EQ(reg(uart::interrupt_id), uart::no_interrupt);
}

TEST_F(UartTest, SecondUnreadByteOverrunsTheFirst)
{
    chip.receive("ab");
    EXPECT_EQ(reg(uart::line_status), 0x63);
    EXPECT_EQ(reg(uart::line_status), 0x61);  // the overrun bit clears once read
    EXPECT_EQ(reg(uart::data), 'b');
}

TEST_F(UartTest, HoldingRegisterInterruptClearsWhenIdentified)
{
    set(uart::interrupt_enable, uart::holding_empty_interrupt);
    EXPECT_EQ(reg(uart::interrupt_id), 0x02);  // enabled while empty: raised at once
    EXPECT_EQ(reg(uart::interrupt_id), uart::no_interrupt);
    set(uart::data, 'A');
    EXPECT_EQ(reg(uart::interrupt_id), 0x02);
}

TEST_F(UartTest, ReceivedDataOutranksModemStatus)
{
    set(uart::interrupt_enable, uart::received_data_interrupt | uart::modem_status_interrupt);
    chip.set_carrier(false);
    chip.receive('x');
    EXPECT_EQ(reg(uart::interrupt_id), 0x04);
    reg(uart::data);
    EXPECT_EQ(reg(uart::interrupt_id), 0x00);
    reg(uart::modem_status);
    EXPECT_EQ(reg(uart::interrupt_id), uart::no_interrupt);
}

TEST_F(UartTest, FifoControlIsWriteOnlyAndShowsInTheIdentification)
{
    set(uart::fifo_control, uart::clear_receive_fifo | uart::trigger_14);  // ignored while the FIFOs are off
    EXPECT_EQ(reg(uart::interrupt_id), uart::no_interrupt);
    EXPECT_EQ(chip.fifo_control(), 0);
    set(uart::fifo_control, uart::fifo_enable | uart::trigger_8);
    EXPECT_EQ(reg(uart::interrupt_id), uart::fifos_enabled | uart::no_interrupt);
    EXPECT_EQ(chip.fifo_control(), uart::fifo_enable | uart::trigger_8);
    set(uart::fifo_control, 0);
    EXPECT_EQ(reg(uart::interrupt_id), uart::no_interrupt);
}

// Sixteen bytes wait in the FIFO; the seventeenth is lost and line status
// says overrun, where with the FIFOs off each byte replaces the last.
TEST_F(UartTest, ReceiveFifoHoldsSixteenBytes)
{
    set(uart::fifo_control, uart::fifo_enable);
    const std::string burst = "ABCDEFGHIJKLMNOPQ";
    chip.receive(burst);
    EXPECT_EQ(reg(uart::line_status) & (uart::data_ready | uart::overrun), uart::data_ready | uart::overrun);
    std::string read;
    while (reg(uart::line_status) & uart::data_ready) read += static_cast<char>(reg(uart::data));
    EXPECT_EQ(read, burst.substr(0, 16));
}

// Received data is identified once the FIFO holds the trigger level; fewer
// bytes time out in the pause after their burst.
TEST_F(UartTest, TriggerLevelDecidesBetweenDataAndTimeout)
{
    struct Case {
        uint8_t trigger;
        size_t bytes;
        std::vector<uint8_t> identified_while_arriving;
        uint8_t identified_after;
    };
    const Case cases[] = {
        {uart::trigger_1, 1, {0xC4}, 0xC4},
        {uart::trigger_4, 3, {0xC1, 0xC1, 0xC1}, 0xCC},
        {uart::trigger_4, 5, {0xC1, 0xC1, 0xC1, 0xC4, 0xC4}, 0xC4},
        {uart::trigger_8, 8, {0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC1, 0xC4}, 0xC4},
        {uart::trigger_14, 13, std::vector<uint8_t>(13, 0xC1), 0xCC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger bits " << int{c.trigger} << ", " << c.bytes << " bytes");
        pc.reset();
        set(uart::interrupt_enable, uart::received_data_interrupt);
        set(uart::fifo_control, uart::fifo_enable | uart::clear_receive_fifo | c.trigger);
        std::vector<uint8_t> identified;
        chip.line_changed = [&] { identified.push_back(chip.identify() | uart::fifos_enabled); };
        chip.receive(std::string(c.bytes, 'x'));
        identified.pop_back();  // the pause after the burst
        EXPECT_EQ(identified, c.identified_while_arriving);
        EXPECT_EQ(reg(uart::interrupt_id), c.identified_after);
    }
}

// A timeout that has come stays while more bytes arrive: an edge-triggered
// 8259 sees no new rise for them.
TEST_F(UartTest, TimeoutStandsThroughTheNextBurst)
{
    set(uart::interrupt_enable, uart::received_data_interrupt);
    set(uart::fifo_control, uart::fifo_enable | uart::trigger_14);
    chip.receive("ab");
    bool line_fell = false;
    chip.line_changed = [&] { line_fell |= chip.identify() == uart::no_interrupt; };
    chip.receive("cdef");
    EXPECT_FALSE(line_fell);
    EXPECT_EQ(reg(uart::interrupt_id), 0xCC);
}

TEST_F(UartTest, FifoControlEmptiesTheReceiveFifo)
{
    set(uart::fifo_control, uart::fifo_enable);
    chip.receive("ab");
    set(uart::fifo_control, uart::fifo_enable | uart::trigger_4);  // the bytes stay
    EXPECT_EQ(chip.held_bytes(), "ab");
    set(uart::fifo_control, uart::fifo_enable | uart::clear_receive_fifo);
    EXPECT_EQ(chip.held_bytes(), "");
    EXPECT_EQ(reg(uart::line_status) & uart::data_ready, 0);
    chip.receive("cd");
    set(uart::fifo_control, 0);  // turning the FIFOs off empties them too
    EXPECT_EQ(chip.held_bytes(), "");
}

// Clearing the transmit FIFO drops a byte still waiting to go out.
TEST_F(UartTest, FifoControlEmptiesTheTransmitter)
{
    set(uart::fifo_control, uart::fifo_enable);
    chip.transmit_takes(2);
    set(uart::data, 'A');
    set(uart::fifo_control, uart::fifo_enable | uart::clear_transmit_fifo);
    EXPECT_NE(reg(uart::line_status) & uart::holding_empty, 0);
    reg(uart::line_status);
    EXPECT_EQ(chip.transmitted(), "");
}

TEST_F(UartTest, BreakArrivesAsAZeroByte)
{
    chip.receive_break();
    EXPECT_EQ(reg(uart::line_status) & (uart::data_ready | uart::break_received), uart::data_ready | uart::break_received);
    EXPECT_EQ(reg(uart::line_status) & uart::break_received, 0);
    EXPECT_EQ(reg(uart::data), 0);
}

// A sender that does not wait for the holding register loses bytes.
TEST_F(UartTest, SlowTransmitterHoldsEachByteForSomeStatusReads)
{
    chip.transmit_takes(2);
    set(uart::data, 'A');
    EXPECT_EQ(reg(uart::line_status) & uart::holding_empty, 0);
    EXPECT_EQ(chip.transmitted(), "");
    EXPECT_NE(reg(uart::line_status) & uart::holding_empty, 0);
    EXPECT_EQ(chip.transmitted(), "A");

    set(uart::data, 'B');
    set(uart::data, 'C');
    EXPECT_EQ(chip.lost_bytes(), 1u);
    reg(uart::line_status);
    reg(uart::line_status);
    EXPECT_EQ(chip.transmitted(), "AC");
}

// "Holding register empty" rises as the byte moves on to the shift
// register; "shift register empty" a character's time later, unless another
// byte has followed it in.
TEST_F(UartTest, ShiftRegisterEmptiesACharacterTimeAfterTheHoldingRegister)
{
    constexpr uint8_t both = uart::holding_empty | uart::transmitter_empty;
    chip.transmit_takes(2);
    set(uart::data, 'A');
    EXPECT_EQ(reg(uart::line_status) & both, 0);
    EXPECT_EQ(reg(uart::line_status) & both, uart::holding_empty);
    EXPECT_EQ(reg(uart::line_status) & both, uart::holding_empty);
    EXPECT_EQ(reg(uart::line_status) & both, both);
    EXPECT_EQ(chip.shift_register_idle_reads(), 0u);

    set(uart::data, 'B');  // idle since the read before, and for one more while 'B' waits
    reg(uart::line_status);
    EXPECT_EQ(reg(uart::line_status) & both, uart::holding_empty);
    set(uart::data, 'C');  // straight in behind 'B'
    reg(uart::line_status);
    EXPECT_EQ(reg(uart::line_status) & both, uart::holding_empty);
    EXPECT_EQ(chip.transmitted(), "ABC");
    EXPECT_EQ(chip.shift_register_idle_reads(), 2u);
}

TEST_F(UartTest, EveryAccessIsRecordedInOrder)
{
    out8(0x21, 0xA0);
    const uint8_t mask = in8(0x21);
    const uint8_t nothing = in8(0x378);
    set(uart::scratch, 0x5A);
    const uint8_t scratch = reg(uart::scratch);
    const std::vector<Access> expected = {{Access::out, 0x21, 0xA0},
                                          {Access::in, 0x21, 0xA0},
                                          {Access::in, 0x378, 0xFF},
                                          {Access::out, com2 + 7, 0x5A},
                                          {Access::in, com2 + 7, 0x5A}};
    EXPECT_EQ(pc.accesses, expected);
    EXPECT_EQ(mask, 0xA0);
    EXPECT_EQ(nothing, 0xFF);
    EXPECT_EQ(scratch, 0x5A);
}

}  // namespace
