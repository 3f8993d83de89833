// The send loop on the machine code: whichever way it ends (every character
// sent, or carrier found low before any one of them), the compiled code
// that called it gets the segment registers and the direction flag back as
// it gave them. The loop points ES at the screen's cells while it runs; the
// compiled code takes ES to be DS for every string instruction.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/machine_code/call_watch.h"
#include "tests/machine_code/engine.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr char file[] = "FIRST\r\nSECOND\r\n\r\nTHIRD\r\n";
constexpr size_t bytes_sent = 2 + sizeof file - 1;  // the line break first

class SendLoopExit : public testing::TestWithParam<bool> {};

TEST_P(SendLoopExit, GivesTheCallerItsSegmentsAndFlags)
{
    const bool redirected = GetParam();
    const uint16_t send_text = read_symbols(symbols_path("SENDARO")).at("send_text");
    std::vector<std::optional<size_t>> drops = {std::nullopt};
    for (size_t bytes = 0; bytes < bytes_sent; ++bytes) drops.push_back(bytes);
    for (const std::optional<size_t>& drop : drops) {
        SCOPED_TRACE(drop ? "carrier drops after " + std::to_string(*drop) + " bytes" : "carrier stays up");
        sim::Machine& pc = fresh_pc();
        pc.files["NEWS.TXT"].bytes = file;
        pc.stdout_redirected = redirected;
        if (drop) pc.com(2).carrier_drops_after(*drop);
        CallWatch sends(send_text, 4);
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
            cpu.before_instruction = [&](uint64_t, FarPtr at) {
                if (at.segment == pc.program_segment) sends.before(cpu, at.offset);
            };
        });
        EXPECT_EQ(ending.fault, "");
        EXPECT_EQ(pc.com(2).transmitted(), (std::string("\r\n") + file).substr(0, drop.value_or(bytes_sent)));
        ASSERT_FALSE(sends.calls().empty());
        for (const Call& send : sends.calls()) {
            ASSERT_TRUE(send.at_return.has_value());
            EXPECT_EQ(send.at_return->ds, send.at_call.ds);
            EXPECT_EQ(send.at_return->es, send.at_call.es);
            EXPECT_EQ(send.at_return->ss, send.at_call.ss);
            EXPECT_EQ(send.at_return->flags & direction_flag, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Console, SendLoopExit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "redirected" : "on_the_screen";
                         });

}  // namespace
