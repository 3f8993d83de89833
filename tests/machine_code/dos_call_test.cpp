// Interrupts that arrive while DOS runs one of SENDARO's calls, with DS and
// ES on DOS's own data: each reaches the handler it belongs to, which finds
// its own data through CS.
#include <gtest/gtest.h>

#include <optional>

#include "pc/uart_registers.h"
#include "tests/case_name.h"
#include "tests/machine_code/engine.h"
#include "tests/machine_code/host_driver.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr uint16_t com2 = 0x2F8, com4 = 0x2E8;
constexpr uint8_t irq3_vector = 0x0B, irq3_bit = 0x08;
constexpr uint8_t host_modem_control = uart::dtr | uart::rts | uart::out2;
const std::string news = "A\r\nB\r\n";

struct ArrivalCase {
    const char* name;
    int uart;          // the one that receives a byte: 2 is SENDARO's, 4 shares its IRQ 3
    bool host_driver;  // the host's driver for that UART held the vector before SENDARO
    uint8_t dos_data;  // every byte of DOS's data segment
};

const ArrivalCase arrival_cases[] = {
    {"the caller's byte", 2, true, 0x00},
    {"the caller's byte with DOS's data all ones", 2, true, 0xFF},
    {"the other port's byte for the host's driver", 4, true, 0x00},
    {"the other port's byte with no handler before", 4, false, 0xFF},
};

// The host's line as the case has it, with SENDARO about to relay news.
struct Line {
    explicit Line(const ArrivalCase& c) : pc(fresh_pc())
    {
        const uint16_t base = c.uart == 2 ? com2 : com4;
        if (c.host_driver) driver.emplace(pc, base, irq3_vector);
        else pc.vectors[irq3_vector] = FarPtr{0, 0};
        pc.com(c.uart).set_modem_control(host_modem_control);
        pc.com(c.uart).ier = uart::received_data_interrupt;
        pc.pic.mask &= ~irq3_bit;
        pc.files["NEWS.TXT"].bytes = news;
        pc.stdout_redirected = true;
    }

    sim::Machine& pc;
    std::optional<HostDriver> driver;
};

// The instruction counts at which DOS or the BIOS runs while SENDARO relays
// the file (from the start of the send to the close).
std::vector<uint64_t> boundaries_in_dos(const ArrivalCase& c)
{
    const auto symbols = read_symbols(symbols_path("SENDARO"));
    const uint16_t send = symbols.at("send_text"), close = symbols.at("close_serial_port");
    Line line(c);
    std::vector<uint64_t> counts;
    bool relaying = false;
    run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
        cpu.before_instruction = [&](uint64_t count, FarPtr at) {
            if (at.segment == line.pc.program_segment && (at.offset == send || at.offset == close))
                relaying = at.offset == send;
            if (relaying && at.segment == bios_segment) counts.push_back(count);
        };
    });
    return counts;
}

class ArrivalDuringDos : public testing::TestWithParam<ArrivalCase> {};

// A byte at one boundary after another of DOS's work during the relay:
// SENDARO's handler takes its own UART's byte, passes the other UART's on
// to the handler that was there before it (or, with none, just acknowledges
// it), and the relay goes on undisturbed.
TEST_P(ArrivalDuringDos, ReachesTheHandlerItBelongsTo)
{
    const ArrivalCase& c = GetParam();
    const std::vector<uint64_t> boundaries = boundaries_in_dos(c);
    ASSERT_FALSE(boundaries.empty());
    int landed_in_dos = 0;
    for (uint64_t k : boundaries) {
        const std::string context = "byte arriving before instruction " + std::to_string(k);
        Line line(c);
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
            cpu.dos_data = c.dos_data;
            cpu.before_instruction = [&](uint64_t count, FarPtr) {
                if (count == k) line.pc.com(c.uart).receive('Q');
            };
        });
        ASSERT_EQ(ending.fault, "") << context;
        EXPECT_EQ(ending.status, 0) << context;
        EXPECT_EQ(line.pc.com(2).transmitted(), "\r\n" + news) << context;
        EXPECT_EQ(line.pc.pic.in_service, 0) << context;
        for (const Delivery& d : ending.deliveries) landed_in_dos += d.at == k;
        const std::vector<ByteTaken>& taken = ending.bytes_taken;
        if (c.uart == 2) {
            ASSERT_EQ(taken.size(), 1u) << context;
            EXPECT_EQ(taken[0].by.segment, line.pc.program_segment) << context;
        } else if (c.host_driver) {
            ASSERT_EQ(taken.size(), 1u) << context;
            EXPECT_TRUE(HostDriver::runs_at(taken[0].by)) << context;
            EXPECT_EQ(line.driver->received(), 1) << context;
        } else {
            EXPECT_TRUE(taken.empty()) << context;
        }
    }
    // Some bytes were taken at the boundary they came at, inside DOS.
    RecordProperty("boundaries", static_cast<int>(boundaries.size()));
    EXPECT_GT(landed_in_dos, 0);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, ArrivalDuringDos, testing::ValuesIn(arrival_cases), NamedAfterCase());

}  // namespace
