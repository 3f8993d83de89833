// The programs as built in a memory block smaller than a segment, SP left at
// FFFEh as DOSBox leaves it: one paragraph short of what each needs refuses
// with "Not enough memory" and does nothing else, just enough and one more
// run as in a whole segment, and nothing is ever written above the block.
// In blocks up to and past 8000h paragraphs, the stack starts at the top of
// the block or, for a segment or more, of the segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

constexpr char refusal[] = "Not enough memory\r\n";

// __paragraphs_needed, which the link puts in the symbol listing: the image,
// its data and a 4 KB stack.
uint16_t paragraphs_needed(const std::string& program)
{
    std::ifstream listing(symbols_path(program));
    const std::string symbol = " A __paragraphs_needed";
    for (std::string line; std::getline(listing, line);) {
        if (line.size() > symbol.size() && line.compare(line.size() - symbol.size(), symbol.size(), symbol) == 0)
            return static_cast<uint16_t>(std::stoul(line, nullptr, 16));
    }
    throw std::runtime_error("no __paragraphs_needed in " + symbols_path(program));
}

// Runs the program in a block of the given paragraphs; a write above the
// block is the ending's fault.
Ending run_in_block(const std::string& program, const std::string& tail, uint16_t paragraphs)
{
    return run_image(program, tail, [paragraphs](CpuPc& cpu) { cpu.give_block(paragraphs); });
}

struct Program {
    std::string name;
    std::string tail;
    std::function<void(sim::Machine&)> prepare;
    std::function<void(const sim::Machine&)> expect_run;  // what a whole run does
};

const Program programs[] = {
    {"SENDARO", "2,3,NEWS.TXT",
     [](sim::Machine& pc) {
         pc.files["NEWS.TXT"].bytes = "FIRST\r\nSECOND\r\n";
         pc.stdout_redirected = true;
     },
     [](const sim::Machine& pc) {
         EXPECT_EQ(const_cast<sim::Machine&>(pc).com(2).transmitted(), "\r\nFIRST\r\nSECOND\r\n");
         EXPECT_EQ(pc.stdout_text, "FIRST\r\nSECOND\r\n");
     }},
    {"KALVOREN", "CALLER.LOG +01:00",
     [](sim::Machine& pc) {
         pc.files["CALLER.LOG"].bytes = "00 / (12:34:56)\r\n";
         pc.stdout_redirected = true;
     },
     [](const sim::Machine& pc) {
         ASSERT_EQ(pc.times_set.size(), 1u);
         EXPECT_EQ(pc.times_set[0].hours, 13);
         EXPECT_EQ(pc.screen_row(0).substr(0, 13), "Kalvoren v1.0");
     }},
};

struct BlockCase {
    const char* name;
    const Program* program;
    uint16_t (*paragraphs)(uint16_t needed);
    bool refused;
};

uint16_t one_short(uint16_t needed) { return needed - 1; }
uint16_t just_enough(uint16_t needed) { return needed; }
uint16_t one_more(uint16_t needed) { return needed + 1; }
uint16_t one_short_of_a_segment(uint16_t) { return 0xFFF; }

const BlockCase block_cases[] = {
    {"SENDARO one paragraph short", &programs[0], one_short, true},
    {"SENDARO just enough", &programs[0], just_enough, false},
    {"SENDARO one paragraph more", &programs[0], one_more, false},
    {"SENDARO one paragraph short of a segment", &programs[0], one_short_of_a_segment, false},
    {"KALVOREN one paragraph short", &programs[1], one_short, true},
    {"KALVOREN just enough", &programs[1], just_enough, false},
    {"KALVOREN one paragraph more", &programs[1], one_more, false},
    {"KALVOREN one paragraph short of a segment", &programs[1], one_short_of_a_segment, false},
};

class InABlock : public testing::TestWithParam<BlockCase> {};

TEST_P(InABlock, RunsOrRefusesAndWritesNothingAboveIt)
{
    const BlockCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    c.program->prepare(pc);
    const uint16_t paragraphs = c.paragraphs(paragraphs_needed(c.program->name));
    const Ending ending = run_in_block(c.program->name, c.program->tail, paragraphs);
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    if (c.refused) {
        EXPECT_EQ(pc.stdout_text, refusal);
        EXPECT_EQ(pc.com(2).transmitted(), "");
        EXPECT_TRUE(pc.opened_names.empty());
        EXPECT_TRUE(pc.times_set.empty());
        EXPECT_EQ(pc.screen_row(0), std::string(80, ' '));
    } else {
        c.program->expect_run(pc);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, InABlock, testing::ValuesIn(block_cases), NamedAfterCase());

// Where the stack lands: the start-up moves it to the top of the block
// before anything is pushed, and a block of a segment or more (DOS's usual
// one, up to A000h, is 8000h paragraphs and more) leaves it at the top of
// the segment. Seen at the entry of the compiled code, which the start-up
// reaches with a near call of 32 bits, below a word it keeps spare.
const uint16_t stack_cases[] = {0x0F80, 0x0FFF, 0x1000, 0x1001, 0x7FFF, 0x8000, 0x8123,
                                static_cast<uint16_t>(0xA000 - sim::Machine().program_segment)};

class StackInABlock : public testing::TestWithParam<uint16_t> {};

TEST_P(StackInABlock, StartsAtTheTopOfTheBlockOrOfTheSegment)
{
    const uint16_t paragraphs = GetParam();
    sim::Machine& pc = fresh_pc();
    programs[0].prepare(pc);
    const uint16_t start_program = read_symbols(symbols_path("SENDARO")).at("start_program");
    std::optional<uint32_t> stack_at_entry;
    const Ending ending = run_image("SENDARO", "2,3,NEWS.TXT", [&](CpuPc& cpu) {
        cpu.give_block(paragraphs);
        cpu.before_instruction = [&](uint64_t, FarPtr at) {
            if (at.offset == start_program && at.segment == pc.program_segment && !stack_at_entry)
                stack_at_entry = cpu.segments_and_flags().sp;
        };
    });
    EXPECT_EQ(ending.fault, "");
    ASSERT_TRUE(stack_at_entry.has_value());
    const uint32_t top = std::min(paragraphs * 16u, 0x10000u);
    EXPECT_EQ(*stack_at_entry + 4 + 2, top);
    programs[0].expect_run(pc);
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, StackInABlock, testing::ValuesIn(stack_cases),
                         [](const testing::TestParamInfo<uint16_t>& info) {
                             char name[8];
                             std::snprintf(name, sizeof name, "%04Xh", info.param);
                             return std::string(name);
                         });

// The longest line SENDARO holds (32,767 characters with its CR LF), in the
// smallest block it takes: the line's buffer, the file's and the stack meet
// their limits together. Printable characters that never repeat in step, so
// that a part lost, doubled or moved shows.
TEST(InTheSmallestBlock, SendaroRelaysTheLongestLineItHolds)
{
    sim::Machine& pc = fresh_pc();
    std::string line;
    for (int i = 0; line.size() < 32765; ++i) line += static_cast<char>(' ' + (i * 37 + i / 95) % 95);
    const std::string file = "FIRST\r\n" + line + "\r\nLAST\r\n";
    pc.files["NEWS.TXT"].bytes = file;
    pc.stdout_redirected = true;
    const Ending ending = run_in_block("SENDARO", "2,3,NEWS.TXT", paragraphs_needed("SENDARO"));
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(pc.com(2).transmitted(), "\r\n" + file);
    EXPECT_EQ(pc.stdout_text, file);
}

}  // namespace
