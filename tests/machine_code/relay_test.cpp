// SENDARO's machine code against the relay's file table: the caller's bytes
// and the console output, byte for byte as in the simulated-PC tier.
#include <gtest/gtest.h>

#include <optional>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"
#include "tests/relay/file_cases.h"
#include "tests/relay/line_pipeline.h"
#include "tests/relay/narrow_screen.h"
#include "tests/relay/other_page.h"

namespace {

using namespace machine_code;

class FileRelayAsBuilt : public testing::TestWithParam<relay_test::FileCase> {};

TEST_P(FileRelayAsBuilt, SendsEachLineWithCrLfAfterALineBreak)
{
    const relay_test::FileCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.files["NEWS.TXT"].bytes = c.bytes;
    pc.stdout_redirected = true;
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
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
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(pc.com(2).transmitted(), "\r\nFIRST\r\nSEC");
    EXPECT_EQ(pc.com(2).lost_bytes(), 0u);
    EXPECT_EQ(pc.stdout_text, "FIRST\r\nSECOND\r\nTHIRD\r\n");
}


// The send loop as built refills the holding register while the shift
// register still sends the character before: the caller's line never idles
// between characters, at any transmitter speed.
TEST(SendLoop, KeepsTheTransmitterBusyBackToBack)
{
    for (unsigned character_time : {1u, 2u, 3u, 7u}) {
        sim::Machine& pc = fresh_pc();
        pc.com(2).transmit_takes(character_time);
        pc.files["NEWS.TXT"].bytes = "FIRST\r\n\r\nTHIRD\r\n";
        pc.stdout_redirected = true;
        const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT");
        EXPECT_EQ(ending.fault, "");
        // The last byte is still on its way: line status reads let it finish.
        for (unsigned i = 0; i < character_time; ++i) pc.com(2).read(uart::line_status);
        EXPECT_EQ(pc.com(2).transmitted(), "\r\nFIRST\r\n\r\nTHIRD\r\n") << character_time;
        EXPECT_EQ(pc.com(2).shift_register_idle_reads(), 0u) << character_time;
    }
}

class PipelineAsBuilt : public testing::TestWithParam<relay_test::PipelineCase> {};

// While the UART is busy the send loop writes the screen cells of the line
// before and looks ahead for the next line's end, as far as the time it is
// given allows: whatever it gets to, the caller and the console get the
// file's lines, and each line is shown only once it has gone to the UART.
TEST_P(PipelineAsBuilt, ShowsEachLineOnceSentAndAsSent)
{
    const relay_test::PipelineCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    const relay_test::Screen before = relay_test::prepare_screen_with_the_cursor_at_the_bottom(pc, 50);
    pc.com(2).transmit_takes(c.transmit_reads);
    pc.files["NEWS.TXT"].bytes = c.file.bytes;
    pc.stdout_redirected = c.redirected;
    std::optional<relay_test::SentBeforeShown> order;
    if (c.lines_tell_apart) order.emplace(pc, 2, c.file);
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", {}, 40'000'000);
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    relay_test::expect_relayed(pc, c, before);
    if (order) {
        EXPECT_EQ(order->first_fault(), "");
        EXPECT_GT(order->shown_characters(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PipelineAsBuilt, testing::ValuesIn(relay_test::pipeline_cases()), NamedAfterCase());

class CtrlZAsBuilt : public testing::TestWithParam<relay_test::CtrlZCase> {};

// The look ahead of the send loop as built stops below 1Bh, at a Ctrl-Z
// too: the file ends there, however far the look ahead got.
TEST_P(CtrlZAsBuilt, EndsTheFileWhereverTheLookAheadGot)
{
    const relay_test::CtrlZCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.com(2).transmit_takes(3);  // steps enough for the look ahead to reach the Ctrl-Z
    pc.files["NEWS.TXT"].bytes = c.bytes;
    pc.files["NEWS.TXT"].read_limits = {c.first_read};
    pc.stdout_redirected = true;
    EXPECT_EQ(run_image("SENDARO", "2,3,NEWS.TXT").fault, "");
    for (int i = 0; i < 3; ++i) pc.com(2).read(uart::line_status);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + relay_test::with_crlf(c.lines));
    EXPECT_EQ(pc.stdout_text, relay_test::with_crlf(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Places, CtrlZAsBuilt, testing::ValuesIn(relay_test::ctrl_z_cases()), NamedAfterCase());

// On 40 columns too the cells the side work lays out go where the line's
// characters would: the screen wraps and scrolls as with a transmitter that
// is always ready.
TEST(SideWork, WrapsAndScrollsOnAScreenOfFortyColumns)
{
    for (unsigned reads : {0u, 3u, 40u}) {
        SCOPED_TRACE(testing::Message() << reads << " line status reads a character");
        sim::Machine& pc = fresh_pc();
        const std::string outside = relay_test::prepare_narrow_screen(pc);
        pc.com(2).transmit_takes(reads);
        pc.files["NEWS.TXT"].bytes = relay_test::narrow_file;
        EXPECT_EQ(run_image("SENDARO", "2,3,NEWS.TXT").fault, "");
        relay_test::expect_narrow_screen(pc, outside);
    }
}

TEST(ScreenAsBuilt, WritesOnTheActivePageOnly)
{
    sim::Machine& pc = fresh_pc();
    const std::string outside = relay_test::prepare_other_page(pc);
    pc.files["NEWS.TXT"].bytes = relay_test::other_page_file;
    EXPECT_EQ(run_image("SENDARO", "2,3,NEWS.TXT").fault, "");
    relay_test::expect_other_page(pc, outside);
}

}  // namespace
