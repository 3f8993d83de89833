// Every line that went to the caller is shown, on the screen and redirected,
// whatever ends a pass over the file: its end, a read that fails, a line
// too long to join its CR LF to, a line too long for the storage. Both tiers
// run these tests: the console holds cells and lines that point into the
// file's block, and only the real code shows what becomes of them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/case_name.h"
#include "tests/fresh_pc.h"
#include "tests/relay/line_pipeline.h"
#include "tests/relay/report.h"

using namespace relay_test;

namespace {

const std::vector<std::string> lines_before = {"FIRST", "SECOND", "THIRD"};

struct PassEnd {
    const char* name;
    std::string after_the_lines;  // the file's bytes after lines_before
    uint16_t read_error;          // DOS refuses the read at the file's second block (0: none)
    const char* message;          // the report after both passes ("": none, one pass)
};

// The three short lines stand in the file's first block, taken where they
// stand, so that their cells are still to be written when the pass ends.
const PassEnd pass_ends[] = {
    {"the end of the file", "", 0, ""},
    {"a read that fails", std::string(9000, 'r'), dos::error::access_denied, "Path/File access error"},
    {"the join's refusal", std::string(32766, 'j') + "\r\nLAST\r\n", 0, "Illegal function call"},
    {"the storage's refusal", std::string(32768, 's') + "\r\nLAST\r\n", 0, "Out of string space"},
};

struct PassEndCase {
    std::string name;
    PassEnd end;
    bool redirected;
    unsigned transmit_reads;
};

std::vector<PassEndCase> pass_end_cases()
{
    std::vector<PassEndCase> cases;
    for (const PassEnd& end : pass_ends)
        for (bool redirected : {false, true})
            for (unsigned reads : {0u, 3u})
                cases.push_back({std::string(end.name) + (redirected ? ", redirected" : ", on the screen") + ", " +
                                     std::to_string(reads) + " reads a character",
                                 end, redirected, reads});
    return cases;
}

class PassEnding : public FreshPc, public testing::WithParamInterface<PassEndCase> {};

TEST_P(PassEnding, ShowsEveryLineTheCallerGotThenTheReport)
{
    const PassEndCase& c = GetParam();
    const bool fails = *c.end.message != '\0';
    const Screen before = prepare_screen_with_the_cursor_at_the_bottom(pc, 25);
    sim::File& news = pc.files["NEWS.TXT"];
    news.bytes = with_crlf(lines_before) + c.end.after_the_lines;
    if (c.end.read_error != 0) {
        news.read_fault_at = 8192;
        news.read_error = c.end.read_error;
    }
    pc.com(2).transmit_takes(c.transmit_reads);
    pc.stdin_redirected = true;  // no pause after the report
    EXPECT_EQ(run_program("2,3,NEWS.TXT", c.redirected ? StandardOutput::redirected : StandardOutput::console),
              exited(0));
    for (unsigned i = 0; i < c.transmit_reads; ++i) pc.com(2).read(uart::line_status);

    std::vector<std::string> shown = lines_before;
    if (fails) shown.insert(shown.end(), lines_before.begin(), lines_before.end());
    const std::string one_pass = "\r\n" + with_crlf(lines_before);
    EXPECT_EQ(pc.com(2).transmitted(), fails ? one_pass + one_pass : one_pass);
    const std::string lines_out = c.redirected ? with_crlf(shown) : "";
    ASSERT_EQ(pc.stdout_text.substr(0, lines_out.size()), lines_out);
    const std::string report = pc.stdout_text.substr(lines_out.size());
    if (fails)
        expect_report(report, c.end.message, 6);
    else
        EXPECT_EQ(report, "");
    // On the console DOS writes the report after the lines: an empty row, then its text.
    if (fails) shown.insert(shown.end(), {"", report.substr(2, report.size() - 4)});
    expect_screen(screen_of(pc, 25), c.redirected ? before : after_lines(before, shown));
}

INSTANTIATE_TEST_SUITE_P(Ways, PassEnding, testing::ValuesIn(pass_end_cases()), NamedAfterCase());

}  // namespace
