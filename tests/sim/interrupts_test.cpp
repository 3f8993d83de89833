// The 8259 and the model of the serial kit's receive handler.
#include <gtest/gtest.h>

#include "pc/ports.h"
#include "pc/receive_handler.h"
#include "tests/fresh_pc.h"

namespace {

constexpr uint8_t irq4_vector = 0x0C;
constexpr uint8_t irq4_bit = 0x10;

// COM1 set up as the serial kit opens it, the steps in its order.
class ReceiveTest : public FreshPc {
protected:
    ReceiveTest()
    {
        bios_handler = get_vector(irq4_vector);
        set_vector(irq4_vector, prepare_receive_handler(0x3F8, bios_handler));
        out8(0x3FC, in8(0x3FC) | uart::out2);
        out8(0x21, in8(0x21) & ~irq4_bit);
        out8(0x3F9, uart::received_data_interrupt);
        pc.accesses.clear();
    }
    FarPtr bios_handler;
};

TEST_F(ReceiveTest, HandlerDrainsTheByteAndAcknowledges)
{
    pc.com(1).receive('x');
    EXPECT_EQ(pc.handler_received, "x");
    EXPECT_EQ(in8(0x3FD) & uart::data_ready, 0);
    EXPECT_EQ(pc.pic.in_service, 0);
}

TEST_F(ReceiveTest, EachByteOfAStreamIsTakenInTurn)
{
    pc.com(1).receive("hello");
    EXPECT_EQ(pc.handler_received, "hello");
}

TEST_F(ReceiveTest, MaskedLineWaitsUntilUnmasked)
{
    out8(0x21, in8(0x21) | irq4_bit);
    pc.com(1).receive('x');
    EXPECT_EQ(pc.handler_received, "");
    out8(0x21, in8(0x21) & ~irq4_bit);
    EXPECT_EQ(pc.handler_received, "x");
}

TEST_F(ReceiveTest, DisabledInterruptsWaitUntilEnabled)
{
    disable_interrupts();
    pc.com(1).receive('x');
    EXPECT_EQ(pc.handler_received, "");
    enable_interrupts();
    EXPECT_EQ(pc.handler_received, "x");
}

TEST_F(ReceiveTest, OutTwoLowKeepsTheChipOffTheLine)
{
    out8(0x3FC, uart::dtr | uart::rts);
    pc.com(1).receive('x');
    EXPECT_EQ(pc.handler_received, "");
}

// COM3 shares IRQ 4: its interrupt is not the handler's to clear.
TEST_F(ReceiveTest, InterruptOfTheOtherPortOnTheLineGoesToThePreviousHandler)
{
    out8(0x3EC, uart::out2);
    out8(0x3E9, uart::received_data_interrupt);
    pc.com(3).receive('y');
    EXPECT_EQ(pc.previous_handler_calls, 1);
    EXPECT_EQ(pc.handler_received, "");
    EXPECT_EQ(pc.pic.in_service, 0);
}

TEST_F(ReceiveTest, InterruptOfTheOtherPortIsAcknowledgedWhenNoHandlerWasThere)
{
    set_vector(irq4_vector, prepare_receive_handler(0x3F8, FarPtr{0, 0}));
    out8(0x3EC, uart::out2);
    out8(0x3E9, uart::received_data_interrupt);
    pc.com(3).receive('y');
    EXPECT_EQ(pc.previous_handler_calls, 0);
    EXPECT_EQ(pc.pic.in_service, 0);
}

TEST_F(ReceiveTest, LineWithAnotherHandlerCountsAsItsCall)
{
    set_vector(irq4_vector, bios_handler);
    pc.com(1).receive('x');
    EXPECT_EQ(pc.previous_handler_calls, 1);
    EXPECT_EQ(pc.handler_received, "");
}

// The 8259 is edge triggered: a line left high is not taken again.
TEST_F(ReceiveTest, LineLeftHighInterruptsOnce)
{
    set_vector(irq4_vector, bios_handler);
    pc.com(1).receive('x');
    in8(0x21);
    enable_interrupts();
    EXPECT_EQ(pc.previous_handler_calls, 1);
}

TEST_F(FreshPc, EndOfInterruptClearsTheHighestPriorityInService)
{
    pc.pic.in_service = 0x18;
    out8(0x20, 0x20);
    EXPECT_EQ(pc.pic.in_service, 0x10);
    out8(0x20, 0x64);
    EXPECT_EQ(pc.pic.in_service, 0);
}

// Fully nested: a line in service lets only lines of higher priority in,
// and each end of interrupt ends the innermost one, so the line below waits
// for its own.
TEST(Pic8259, InServiceLetsOnlyHigherPriorityLinesIn)
{
    sim::Pic8259 pic;
    pic.mask = 0;
    pic.sample(0x80);
    pic.acknowledge(7);
    pic.sample(0x88);
    EXPECT_EQ(pic.pending(), 3);
    pic.acknowledge(3);
    pic.sample(0x00);
    pic.sample(0x80);
    EXPECT_EQ(pic.pending(), -1);
    pic.command(0x20);
    EXPECT_EQ(pic.in_service, 0x80);
    EXPECT_EQ(pic.pending(), -1);
    pic.command(0x23);  // non-specific too: the level bits count only in a specific one
    EXPECT_EQ(pic.pending(), 7);
}

TEST_F(FreshPc, PreparedHandlerIsDistinctForEachPortAndStaysPutWhenPreparedAgain)
{
    const FarPtr old{0x1234, 0xF000};
    const FarPtr com1 = prepare_receive_handler(0x3F8, old);
    const FarPtr com2 = prepare_receive_handler(0x2F8, old);
    EXPECT_FALSE(com1 == com2);
    EXPECT_FALSE(com1 == old);
    EXPECT_EQ(prepare_receive_handler(0x3F8, old), com1);
}

}  // namespace
