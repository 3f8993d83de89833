// Whatever the caller types while the relay holds the port is the relay's
// to take; none of it may be left for the host to read afterwards, on both
// tiers. On a 16550A whose host left bytes in the receive buffer with the
// interrupt line up, its request already taken by the BIOS's handler, which
// only acknowledges the 8259, the line never rises again for SENDARO's
// handler unless the open empties the buffer; and bytes that come while
// the handler is at work are its to take before it ends the interrupt.
#include <gtest/gtest.h>

#include <string>

#include "pc/uart_registers.h"
#include "tests/fresh_pc.h"

namespace {

struct LeftBehind {
    const char* name;
    uint8_t fifo_control;
    size_t bytes_held;
    size_t typed_while_the_open_empties_it;  // at its second read of line status
    size_t typed_while_the_handler_works;    // at each of its reads of modem status, the first few times
};

const LeftBehind cases[] = {
    {"no_fifo_one_byte", 0, 1, 0, 0},
    {"fifo_at_trigger_1_three_bytes", uart::fifo_enable | uart::trigger_1, 3, 0, 0},
    {"fifo_at_trigger_4_five_bytes", uart::fifo_enable | uart::trigger_4, 5, 0, 0},
    {"fifo_at_trigger_14_full", uart::fifo_enable | uart::trigger_14, uart::receive_fifo_size, 0, 0},
    {"fifo_full_and_refilled_while_emptied", uart::fifo_enable | uart::trigger_14, uart::receive_fifo_size, 20, 0},
    {"no_fifo_typed_into_the_handler", 0, 0, 0, 1},
    {"fifo_typed_into_the_handler", uart::fifo_enable | uart::trigger_4, 0, 0, 3},
};

class BytesLeftInTheUart : public FreshPc, public testing::WithParamInterface<LeftBehind> {};

TEST_P(BytesLeftInTheUart, NeitherThoseNorTheCallersReachTheHost)
{
    sim::Uart& com2 = pc.com(2);
    com2.write(uart::fifo_control, GetParam().fifo_control);
    com2.set_modem_control(uart::dtr | uart::rts | uart::out2);
    com2.write(uart::interrupt_enable, uart::received_data_interrupt);
    pc.pic.mask &= ~0x08;  // IRQ 3, its vector the BIOS's
    com2.receive(std::string(GetParam().bytes_held, 'h'));
    pc.files["NEWS.TXT"].bytes = "ONE\r\nTWO\r\n";
    pc.on_send = [&] {
        if (com2.transmitted().size() % 4 == 0) com2.receive("typed");
    };
    com2.before_read = [&, line_status_reads = 0, handler_reads = 0](uint8_t offset) mutable {
        if (offset == uart::line_status && ++line_status_reads == 2)
            com2.receive(std::string(GetParam().typed_while_the_open_empties_it, 't'));
        // The handler's reads are those made while the line is in service.
        if (offset == uart::modem_status && (pc.pic.in_service & 0x08) && ++handler_reads <= 3)
            com2.receive(std::string(GetParam().typed_while_the_handler_works, 'w'));
    };

    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(com2.transmitted(), "\r\nONE\r\nTWO\r\n");
    EXPECT_EQ(com2.held_bytes(), "");
    EXPECT_EQ(com2.fifo_control(), GetParam().fifo_control);
}

INSTANTIATE_TEST_SUITE_P(Host, BytesLeftInTheUart, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<LeftBehind>& info) { return info.param.name; });

}  // namespace
