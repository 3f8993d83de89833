// What the machine-code tier charges, as a PC would: the video BIOS's own
// code for int 10h, the bus time of video memory and ports, and a
// transmitter that sends a character in its time on the tier's clock.
#include <gtest/gtest.h>

#include "pc/uart_registers.h"
#include "tests/machine_code/engine.h"
#include "tests/machine_code/line_shapes.h"
#include "tests/machine_code/line_speed.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr uint8_t both_busy = uart::holding_empty | uart::transmitter_empty;

// Two characters written back to back: the second waits in the holding
// register while the first is shifted out; the line is idle once both went.
TEST(ClockedTransmitter, HoldsOneCharacterWhileItShiftsAnother)
{
    ClockedTransmitter line(100);
    EXPECT_EQ(line.busy_bits(0), 0);
    line.hold(10);
    EXPECT_EQ(line.busy_bits(10), uart::transmitter_empty) << "an idle shift register takes the byte at once";
    line.hold(20);
    EXPECT_EQ(line.busy_bits(109), both_busy);
    EXPECT_EQ(line.busy_bits(110), uart::transmitter_empty) << "the holding register empties as the first has gone";
    EXPECT_EQ(line.busy_bits(209), uart::transmitter_empty);
    EXPECT_EQ(line.busy_bits(210), 0);
    EXPECT_EQ(line.line_idle_at(), 210);
    EXPECT_DOUBLE_EQ(line.ratio_to_line(), 1.0);
    EXPECT_EQ(line.overwritten(), 0u);
}

TEST(ClockedTransmitter, CountsTheLineIdleBetweenCharactersAndAByteWrittenOverAnother)
{
    ClockedTransmitter line(100);
    line.hold(0);
    line.hold(300);  // the line stood idle for two characters' time
    EXPECT_DOUBLE_EQ(line.ratio_to_line(), 0.5);
    line.hold(310);
    line.hold(320);  // the holding register still full: the byte before is lost
    EXPECT_EQ(line.overwritten(), 1u);
    EXPECT_EQ(line.characters(), 3u);
    EXPECT_EQ(line.line_idle_at(), 500);
}

// One int 10h scroll of a whole 80x25 page by one row in the video BIOS:
// every row but the top one read and written a row higher, the bottom row
// blanked.
TEST(VideoBios, ScrollsInItsOwnCode)
{
    const ScrollCost scroll = one_row_scroll_cost();
    EXPECT_GT(scroll.instructions, 2000u);
    EXPECT_LT(scroll.instructions, 10000u);
    EXPECT_EQ(scroll.video_word_reads, 24u * 80);
    EXPECT_EQ(scroll.video_word_writes, 25u * 80);
}

// The clock: every instruction, and the bus clocks of each access at the
// PC's speed. Here a bus clock stands for one instruction.
TEST(TierClock, ChargesEachAccessItsBusClocks)
{
    const std::vector<uint8_t> accesses = {
        0xB8, 0x00, 0xB8,              // mov ax, B800h
        0x8E, 0xC0,                    // mov es, ax
        0x26, 0xA3, 0x00, 0x00,        // mov es:[0], ax: a word written
        0x66, 0x26, 0xA1, 0x00, 0x00,  // mov eax, es:[0]: two words read
        0x26, 0xA0, 0x02, 0x00,        // mov al, es:[2]: a byte read, a word's cost
        0xE4, 0x21,                    // in al, 21h: a port
        0xCD, 0x20,                    // int 20h
    };
    sim::Machine& pc = fresh_pc();
    CpuPc cpu(pc);
    cpu.load_image(accesses);
    cpu.timing = {isa_bus_hz, video_cost::fast_isa, eight_bit_port_clocks};
    ASSERT_EQ(cpu.run().fault, "");
    EXPECT_EQ(cpu.charges().video_word_reads, 3u);
    EXPECT_EQ(cpu.charges().video_word_writes, 1u);
    EXPECT_EQ(cpu.charges().port_accesses, 1u);
    EXPECT_DOUBLE_EQ(cpu.clock(), static_cast<double>(cpu.executed()) + 3 * 5 + 1 * 3 + 6);
}

// SENDARO redirected keeps the line busy back to back on a PC fast enough;
// a PC slower than the line, or ports slower than the characters, leave it
// idle between them. The ratio never passes the line's limit.
struct SpeedCase {
    const char* name;
    PcTiming timing;
    double at_least, at_most;
};

class RedirectedSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(RedirectedSpeed, FollowsThePcsTiming)
{
    const SpeedCase& c = GetParam();
    fresh_pc();
    const LineSpeed speed = relay_line_speed(fixture(ordinary, 20), Console::redirected, 115200, c.timing);
    ASSERT_EQ(speed.fault, "");
    EXPECT_EQ(speed.bytes, 2 + 20u * 81);  // the line break first
    EXPECT_GE(speed.ratio, c.at_least);
    EXPECT_LE(speed.ratio, c.at_most * (1 + 1e-12));  // the sum of the characters' times rounds
}

INSTANTIATE_TEST_SUITE_P(
    Pcs, RedirectedSpeed,
    testing::Values(SpeedCase{"fast", isa_pc(10e6, video_cost::fast_isa), 0.99, 1.0},
                    SpeedCase{"slower_than_the_line", isa_pc(0.1e6, video_cost::fast_isa), 0.3, 0.9},
                    // Three accesses a character (modem status, line status, data) of 1,250 instructions each.
                    SpeedCase{"slow_ports", {10e6, video_cost::fast_isa, 1000}, 0.2, 0.25}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

}  // namespace
