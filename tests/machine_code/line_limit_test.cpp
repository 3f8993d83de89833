// SENDARO on a PC as the tier charges it: int 10h in the real video BIOS,
// video memory and the UART on the ISA bus, the transmitter clocked on the
// tier's clock. The caller gets the file at the line's limit whether the
// console is the screen or redirected, and the screen ends as the lines
// leave it. Deterministic: a ratio here is a count, not a timing.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fresh_pc.h"
#include "tests/machine_code/line_shapes.h"
#include "tests/machine_code/line_speed.h"
#include "tests/relay/line_pipeline.h"

namespace {

using namespace machine_code;
using relay_test::Screen;

struct Video {
    const char* name;
    VideoCost cost;
};
const Video free_video{"free video memory", video_cost::emulator}, fast_isa{"a fast ISA card", video_cost::fast_isa},
    common_isa{"a common ISA card", video_cost::common_isa}, eight_bit{"an 8-bit card", video_cost::eight_bit_isa};

struct LimitCase {
    const Shape* shape;
    int lines;
    double instructions_a_second;
    Video video;
    Console console;
    double at_least;  // of the line's limit
};

std::string name_of(const LimitCase& c)
{
    char millions[16];
    std::snprintf(millions, sizeof millions, "%g", c.instructions_a_second / 1e6);
    std::string name = std::string(c.shape->name) + ", " + millions + " M instructions a second, " + c.video.name +
                       (c.console == Console::screen ? ", on the screen" : ", redirected");
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

void PrintTo(const LimitCase& c, std::ostream* out) { *out << name_of(c); }

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

class LineLimit : public testing::TestWithParam<LimitCase> {};

// Every shape on 80x25 from the bottom row, where each line scrolls.
TEST_P(LineLimit, HoldsOnThePcAndLeavesTheScreenAsTheLinesDo)
{
    const LimitCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    const Screen before = relay_test::prepare_screen_with_the_cursor_at_the_bottom(pc, 25);
    const std::string text = fixture(*c.shape, c.lines);
    const LineSpeed speed = relay_line_speed(text, c.console, 115200, isa_pc(c.instructions_a_second, c.video.cost));
    ASSERT_EQ(speed.fault, "");
    EXPECT_EQ(speed.bytes, 2 + text.size());
    EXPECT_GE(speed.ratio, c.at_least);
    const Screen after = c.console == Console::screen ? relay_test::after_lines(before, lines_of(text)) : before;
    relay_test::expect_screen(relay_test::screen_of(pc, 25), after);
}

// At 3 and 10 million instructions a second (the slowest 386 and a usual
// one), on every card, at least 0.97 of the line's limit.
std::vector<LimitCase> limit_cases()
{
    std::vector<LimitCase> cases;
    const std::pair<const Shape*, int> files[] = {{&short_lines, 300}, {&ordinary, 100}, {&long_lines, 10}};
    for (const auto& [shape, lines] : files)
        for (double ips : {3e6, 10e6})
            for (const Video& video : {free_video, fast_isa, common_isa, eight_bit})
                for (Console console : {Console::screen, Console::redirected})
                    cases.push_back({shape, lines, ips, video, console, 0.97});
    return cases;
}

// The rule at the edge: 1.5 million instructions a second is about the
// slowest PC at which the relay keeps the line at its limit, the work
// between two lines fitting in the two characters the UART holds. Work that
// comes back onto the line's path shows there: the line before's cells
// written before the line goes out, the next line's end looked for only
// once it is due, a line placed the full way where the quick way would do.
std::vector<LimitCase> cases_at_the_edge()
{
    std::vector<LimitCase> cases;
    for (const auto& [shape, lines] : {std::pair{&short_lines, 300}, std::pair{&ordinary, 100}})
        for (const Video& video : {free_video, fast_isa})
            cases.push_back({shape, lines, 1.5e6, video, Console::screen, 0.995});
    return cases;
}

std::string case_name(const testing::TestParamInfo<LimitCase>& info) { return name_of(info.param); }
INSTANTIATE_TEST_SUITE_P(Pcs, LineLimit, testing::ValuesIn(limit_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(AtTheEdge, LineLimit, testing::ValuesIn(cases_at_the_edge()), case_name);

}  // namespace
