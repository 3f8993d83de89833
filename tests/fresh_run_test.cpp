// Each run on a reset simulated PC starts as DOS starts a program: nothing
// that the run before kept reaches it, however that run ended.
#include <gtest/gtest.h>

#include <functional>

#include "tests/case_name.h"
#include "tests/fresh_pc.h"

namespace {

constexpr uint8_t blue_on_yellow = 0xE1;

// DOS ends this run itself, on a disk fault it allows no other answer to,
// before the relay can give up its records.
void run_ended_by_dos(sim::Machine& pc)
{
    sim::File& news = pc.files["NEWS.TXT"];
    news.bytes = std::string(20000, 'x');
    news.read_fault_at = 10000;
    news.read_fault = dos::disk_fault::drive_not_ready;
    news.fault_allows_only_ending = true;
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
}

struct Leftover {
    const char* name;
    std::function<void(sim::Machine&)> first_run;
    std::function<void(sim::Machine&)> second_run;  // runs on a fresh PC, and checks
};

const Leftover leftovers[] = {
    {"the port of a run that DOS ended", run_ended_by_dos, [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "A\r\n";
         run_program("7,4,NEWS.TXT", StandardOutput::redirected);
         EXPECT_TRUE(pc.accesses.empty());
     }},
    {"redirected output", [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "A\r\n";
         run_program("0,4,NEWS.TXT", StandardOutput::redirected);
     }, [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "B\r\n";
         run_program("0,4,NEWS.TXT");
         EXPECT_EQ(pc.stdout_text, "");
         EXPECT_EQ(pc.screen_row(0)[0], 'B');
     }},
    {"the colours found on the screen", [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "A\r\n";
         run_program("0,4,NEWS.TXT");
     }, [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "B\r\n";
         pc.byte_at(0xB800, 1) = blue_on_yellow;  // under the cursor
         run_program("0,4,NEWS.TXT");
         EXPECT_EQ(pc.screen_row(0)[0], 'B');
         EXPECT_EQ(static_cast<uint8_t>(pc.screen_attributes(0)[0]), blue_on_yellow);
     }},
};

class NothingLeftOver : public FreshPc, public testing::WithParamInterface<Leftover> {};

TEST_P(NothingLeftOver, ReachesTheNextRun)
{
    GetParam().first_run(pc);
    pc.reset();
    GetParam().second_run(pc);
}

INSTANTIATE_TEST_SUITE_P(Records, NothingLeftOver, testing::ValuesIn(leftovers), NamedAfterCase());

}  // namespace
