// SENDARO's fixed texts on the machine code, to their last byte: the usage
// display with its credit lines, each message of the error report, the
// pause's prompt and the refusal of an old DOS, as the image stores them.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"

namespace {

using namespace machine_code;

const std::string usage_lines[] = {
    "Sendaro v3.00 - relays a text file to the caller on line",
    "The line is left as the host set it; the caller stays on line.",
    "",
    "Syntax error. Usage: SENDARO port,irq,filename",
};

std::string usage_display()
{
    std::string display;
    for (const std::string& line : usage_lines) display += line + "\r\n";
    return display;
}

// The report with "####:####" for its code location, which may be any.
std::string report(const std::string& message, int step)
{
    return "\r\n" + message + " in line " + std::to_string(step) + " of module SENDAR3A at address ####:####\r\n";
}

// The output as expected, each "#" standing for an upper-case hexadecimal digit.
bool matches(const std::string& output, const std::string& expected)
{
    if (output.size() != expected.size()) return false;
    for (size_t i = 0; i < output.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(output[i]);
        if (expected[i] == '#' ? !std::isxdigit(c) || std::islower(c) : output[i] != expected[i]) return false;
    }
    return true;
}

void open_fails(sim::Machine& pc, uint16_t error) { pc.files["NEWS.TXT"].open_error = error; }
void open_meets(sim::Machine& pc, uint16_t fault) { pc.files["NEWS.TXT"].open_disk_fault = fault; }

struct TextCase {
    const char* name;
    std::string tail;
    void (*arrange)(sim::Machine&);
    std::string output;  // all of standard output, redirected unless the case says otherwise
};

const TextCase text_cases[] = {
    {"usage display", "", [](sim::Machine&) {}, usage_display()},
    {"type mismatch", "%,4,X", [](sim::Machine&) {}, report("Type mismatch", 4)},
    {"no file name", "2,3,", [](sim::Machine&) {}, report("Bad file name or number", 5)},
    {"bad file name", "2,3,A+B.TXT", [](sim::Machine&) {}, report("Bad file name", 5)},
    {"missing drive", "2,3,Q:NEWS.TXT", [](sim::Machine& pc) { pc.missing_drives = {'Q'}; },
     report("Device unavailable", 5)},
    {"path not found", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_fails(pc, dos::error::path_not_found); },
     report("Path not found", 5)},
    {"sharing violation", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_fails(pc, dos::error::sharing_violation); },
     report("Permission denied", 5)},
    {"access denied", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_fails(pc, dos::error::access_denied); },
     report("Path/File access error", 5)},
    {"file not found", "2,3,MISSING", [](sim::Machine&) {}, report("File not found", 5)},
    {"drive not ready", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_meets(pc, dos::disk_fault::drive_not_ready); },
     report("Disk not ready", 5)},
    {"unknown media", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_meets(pc, dos::disk_fault::unknown_media); },
     report("Disk-media error", 5)},
    {"general failure", "2,3,NEWS.TXT", [](sim::Machine& pc) { open_meets(pc, 0x0C); }, report("Device I/O error", 5)},
    {"a line of 32767 characters", "2,3,NEWS.TXT",
     [](sim::Machine& pc) { pc.files["NEWS.TXT"].bytes = std::string(32767, 'L'); }, report("Illegal function call", 6)},
    {"a line of 32768 characters", "2,3,NEWS.TXT",
     [](sim::Machine& pc) { pc.files["NEWS.TXT"].bytes = std::string(32768, 'L'); }, report("Out of string space", 6)},
    {"the pause at the console", "2,3,MISSING",
     [](sim::Machine& pc) {
         pc.stdout_redirected = false;
         pc.keys_typed_while_waiting = "k";
     },
     report("File not found", 5) + "\r\nHit any key to return to system\r\n"},
    {"DOS 2.00", "2,3,NEWS.TXT", [](sim::Machine& pc) { pc.dos_version = {2, 0}; }, "Requires DOS 2.10 or later\r\n"},
};

class FixedText : public testing::TestWithParam<TextCase> {};

TEST_P(FixedText, IsWrittenWholeAndNothingAfterIt)
{
    const TextCase& c = GetParam();
    sim::Machine& pc = fresh_pc();
    pc.stdout_redirected = true;
    c.arrange(pc);
    const Ending ending = run_image("SENDARO", c.tail, {}, 40'000'000);
    EXPECT_EQ(ending.fault, "");
    EXPECT_EQ(ending.status, 0);
    EXPECT_TRUE(matches(pc.stdout_text, c.output)) << '"' << pc.stdout_text << "\"\nexpected\n\"" << c.output << '"';
}

INSTANTIATE_TEST_SUITE_P(Texts, FixedText, testing::ValuesIn(text_cases), NamedAfterCase());

// On the screen each line of the usage display fills its row to the text's
// last character, blanks after it, and the cursor stands below the last.
TEST(UsageDisplay, FillsFourRowsOfTheScreen)
{
    sim::Machine& pc = fresh_pc();
    EXPECT_EQ(run_image("SENDARO", "").fault, "");
    for (int row = 0; row < 5; ++row) {
        std::string expected = row < 4 ? usage_lines[row] : "";
        expected.resize(80, ' ');
        EXPECT_EQ(pc.screen_row(row), expected) << "row " << row;
    }
    EXPECT_EQ(pc.stdout_text, "");
    EXPECT_EQ(pc.cursor_row(), 4);
    EXPECT_EQ(pc.cursor_column(), 0);
}

// The credit lines are shown in plain text but stored scrambled: the
// image holds neither as it is shown.
TEST(UsageDisplay, KeepsTheCreditLinesScrambledInTheImage)
{
    std::ifstream file(program_path("SENDARO"), std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(image.empty());
    for (int credit : {0, 1}) EXPECT_EQ(image.find(usage_lines[credit]), std::string::npos) << usage_lines[credit];
}

}  // namespace
