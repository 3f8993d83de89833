// SENDARO's machine code against the relay's file table: the caller's bytes
// and the console output, byte for byte as in the simulated-PC tier.
#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"
#include "tests/relay/file_cases.h"

namespace {

using namespace machine_code;

class FileRelayAsBuilt : public testing::TestWithParam<relay_test::FileCase> {};

TEST_P(FileRelayAsBuilt, SendsEachLineWithCrLfAfterALineBreak)
{
    const relay_test::FileCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.files["NEWS.TXT"].bytes = c.bytes;
    pc.stdout_redirected = true;
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(pc.com(2).transmitted(), c.on_line);
    EXPECT_EQ(pc.stdout_text, c.shown);
    EXPECT_EQ(pc.open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, FileRelayAsBuilt, testing::ValuesIn(relay_test::file_cases), NamedAfterCase());

// The send loop as built: each byte waits for a transmitter that takes its
// time, and carrier falling while it waits cuts the line there; the rest
// of the file is still shown.
TEST(SendLoop, WaitsForTheTransmitterAndStopsWhenCarrierFalls)
{
    sim::Machine& pc = fresh_pc();
    pc.com(2).transmit_takes(3);
    pc.com(2).carrier_drops_after(2 + 7 + 3);  // line break, "FIRST" CR LF, "SEC"
    pc.files["NEWS.TXT"].bytes = "FIRST\r\nSECOND\r\nTHIRD\r\n";
    pc.stdout_redirected = true;
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(pc.com(2).transmitted(), "\r\nFIRST\r\nSEC");
    EXPECT_EQ(pc.com(2).lost_bytes(), 0u);
    EXPECT_EQ(pc.stdout_text, "FIRST\r\nSECOND\r\nTHIRD\r\n");
}

}  // namespace
