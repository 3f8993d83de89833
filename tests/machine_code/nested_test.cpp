// Nested interrupts on SENDARO's machine code: a printer driver on IRQ 7
// lets interrupts in while it works, so the serial line's interrupts arrive
// while IRQ 7 is in service. The handler that serves each must end its own
// interrupt and no other: an end of interrupt too many ends the printer's,
// and the 8259 lets the printer's next request in while its driver is
// still at work.
#include <gtest/gtest.h>

#include "pc/uart_registers.h"
#include "tests/case_name.h"
#include "tests/machine_code/host_driver.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr uint16_t com4 = 0x2E8;
constexpr uint8_t irq3_vector = 0x0B, irq3_bit = 0x08;

struct NestedCase {
    const char* name;
    int port;  // whose byte arrives while the printer driver is at work
};

const NestedCase nested_cases[] = {
    {"a byte for SENDARO", 2},
    {"a byte for the host on the other port of the line", 4},
};

class NestedInterrupt : public testing::TestWithParam<NestedCase> {};

TEST_P(NestedInterrupt, EndsOnlyItsOwnInterrupt)
{
    const int port = GetParam().port;
    sim::Machine& pc = fresh_pc();
    HostDriver host(pc, com4, irq3_vector);
    PrinterDriver printer(pc);
    pc.com(4).set_modem_control(uart::dtr | uart::rts | uart::out2);
    pc.com(4).ier = uart::received_data_interrupt;
    pc.pic.mask &= ~(irq3_bit | PrinterDriver::irq_bit);
    const std::string news = "FIRST LINE\r\nSECOND LINE\r\n";
    pc.files["NEWS.TXT"].bytes = news;
    pc.stdout_redirected = true;
    int sent = 0;
    pc.on_send = [&] {
        if (++sent == 5) pc.pulse_line(PrinterDriver::irq);
    };
    // Once the printer driver is at work: the serial line's byte, and the
    // printer's next request, which must wait for the driver's own end of
    // interrupt.
    bool arrived = false;
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
        cpu.before_instruction = [&](uint64_t, FarPtr at) {
            if (arrived || !(at == printer.work_loop())) return;
            arrived = true;
            pc.com(port).receive('Q');
            pc.pulse_line(PrinterDriver::irq);
        };
    });
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    std::vector<int> vectors;
    for (const Delivery& d : ending.deliveries) vectors.push_back(d.vector);
    EXPECT_EQ(vectors, (std::vector<int>{PrinterDriver::vector, irq3_vector, PrinterDriver::vector}));
    EXPECT_EQ(printer.calls(), 2);
    EXPECT_EQ(printer.reentered(), 0);
    EXPECT_EQ(host.received(), port == 4 ? 1 : 0);
    ASSERT_EQ(ending.bytes_taken.size(), 1u);
    EXPECT_EQ(HostDriver::runs_at(ending.bytes_taken[0].by), port == 4);
    EXPECT_EQ(pc.pic.in_service, 0);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + news);
}

INSTANTIATE_TEST_SUITE_P(Cases, NestedInterrupt, testing::ValuesIn(nested_cases), NamedAfterCase());

}  // namespace
