// The line pipeline on the simulated PC, by its rules: at every transmitter
// speed the caller gets the file's lines and the console shows them, each
// only once it has gone to the UART; a Ctrl-Z ends the file however far the
// send loop's look ahead got.
#include <gtest/gtest.h>

#include <optional>

#include "tests/case_name.h"
#include "tests/fresh_pc.h"
#include "tests/relay/line_pipeline.h"

using namespace relay_test;

namespace {

class Pipeline : public FreshPc, public testing::WithParamInterface<PipelineCase> {};

TEST_P(Pipeline, ShowsEachLineOnceSentAndAsSent)
{
    const PipelineCase& c = GetParam();
    const Screen before = prepare_screen_with_the_cursor_at_the_bottom(pc, 50);
    pc.com(2).transmit_takes(c.transmit_reads);
    pc.files["NEWS.TXT"].bytes = c.file.bytes;
    std::optional<SentBeforeShown> order;
    if (c.lines_tell_apart) order.emplace(pc, 2, c.file);
    EXPECT_EQ(run_program("2,3,NEWS.TXT", c.redirected ? StandardOutput::redirected : StandardOutput::console), exited(0));
    expect_relayed(pc, c, before);
    if (order) {
        EXPECT_EQ(order->first_fault(), "");
        EXPECT_GT(order->shown_characters(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Pipeline, testing::ValuesIn(pipeline_cases()), NamedAfterCase());

class CtrlZ : public FreshPc, public testing::WithParamInterface<CtrlZCase> {};

TEST_P(CtrlZ, EndsTheFileWhereverTheLookAheadGot)
{
    const CtrlZCase& c = GetParam();
    pc.com(2).transmit_takes(3);  // steps enough for the look ahead to reach the Ctrl-Z
    pc.files["NEWS.TXT"].bytes = c.bytes;
    pc.files["NEWS.TXT"].read_limits = {c.first_read};
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    for (int i = 0; i < 3; ++i) pc.com(2).read(uart::line_status);
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + with_crlf(c.lines));
    EXPECT_EQ(pc.stdout_text, with_crlf(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Places, CtrlZ, testing::ValuesIn(ctrl_z_cases()), NamedAfterCase());

}  // namespace
