// The send loop on the machine code: whichever way it ends (every character
// sent, or carrier found low before any one of them), the compiled code
// that called it gets the segment registers and the direction flag back as
// it gave them. The loop points ES at the screen's cells while it runs; the
// compiled code takes ES to be DS for every string instruction.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/machine_code/engine.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr char file[] = "FIRST\r\nSECOND\r\n\r\nTHIRD\r\n";
constexpr size_t bytes_sent = 2 + sizeof file - 1;  // the line break first

// What a call of send_text found, and what it left when it returned.
struct Send {
    CpuPc::SegmentsAndFlags at_call;
    uint16_t returns_to;
    std::optional<CpuPc::SegmentsAndFlags> at_return;
};

// Records every call of send_text and its return. The calls are near ones
// of 32 bits: the return is where the return address points, with SP four
// bytes above where it stood at the call.
void watch_sends(CpuPc& cpu, uint16_t send_text, std::vector<Send>& sends)
{
    cpu.before_instruction = [&cpu, &sends, send_text](uint64_t, FarPtr at) {
        if (at.segment != sim::pc().program_segment) return;
        const CpuPc::SegmentsAndFlags now = cpu.segments_and_flags();
        if (at.offset == send_text) return sends.push_back({now, cpu.word_at(now.ss, now.sp), std::nullopt});
        for (Send& send : sends)
            if (!send.at_return && at.offset == send.returns_to && now.sp == send.at_call.sp + 4) send.at_return = now;
    };
}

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
        std::vector<Send> sends;
        const Ending ending =
            run_program("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) { watch_sends(cpu, send_text, sends); });
        EXPECT_EQ(ending.fault, "");
        EXPECT_EQ(pc.com(2).transmitted(), std::string("\r\n" + std::string(file)).substr(0, drop.value_or(bytes_sent)));
        ASSERT_FALSE(sends.empty());
        for (const Send& send : sends) {
            ASSERT_TRUE(send.at_return.has_value());
            EXPECT_EQ(send.at_return->ds, send.at_call.ds);
            EXPECT_EQ(send.at_return->es, send.at_call.es);
            EXPECT_EQ(send.at_return->ss, send.at_call.ss);
            EXPECT_EQ(send.at_return->flags & direction_flag, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Console, SendLoopExit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "redirected" : "on_the_screen"; });

}  // namespace
