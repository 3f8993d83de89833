// SENDARO's machine code against the relay's file table: the caller's bytes
// and the console output, byte for byte as in the simulated-PC tier.
#include <gtest/gtest.h>

#include <random>

#include "tests/case_name.h"
#include "tests/machine_code/programs.h"
#include "tests/relay/file_cases.h"
#include "tests/relay/narrow_screen.h"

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
        const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT");
        EXPECT_EQ(ending.fault, "");
        // The last byte is still on its way: line status reads let it finish.
        for (unsigned i = 0; i < character_time; ++i) pc.com(2).read(uart::line_status);
        EXPECT_EQ(pc.com(2).transmitted(), "\r\nFIRST\r\n\r\nTHIRD\r\n") << character_time;
        EXPECT_EQ(pc.com(2).shift_register_idle_reads(), 0u) << character_time;
    }
}

// Lines of every kind the relay meets: empty, short, a row long and longer,
// over the 256 cells laid out ahead, with a tab (a control character that
// is text), 8-bit characters, a line feed inside, a lone CR, a zero byte;
// lengths from `random` after the fixed ones, up to `size` bytes.
std::string varied_lines(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    const int fixed[] = {0, 1, 3, 4, 5, 79, 80, 81, 255, 256, 257, 300};
    std::string file;
    for (size_t n = 0; file.size() < size; ++n) {
        const int length = n < std::size(fixed) ? fixed[n] : static_cast<int>(random() % 300);
        std::string line;
        for (int i = 0; i < length; ++i) line += static_cast<char>('!' + (n * 7 + i) % 90);
        if (length > 10) {
            line[length / 2] = "\t\xB0\n\0"[n % 4];
            if (n % 5 == 0) line[length / 3] = '\r';
        }
        file += line + "\r\n";
    }
    return file;
}

struct Shown {
    std::string on_line, rows, attributes, standard_output;
    int cursor_row, cursor_column;
    bool operator==(const Shown&) const = default;
};

Shown relay_with(const std::string& file, unsigned transmit_reads, bool redirected)
{
    constexpr int rows = 50;
    sim::Machine& pc = fresh_pc();
    pc.set_rows(rows);
    pc.com(2).transmit_takes(transmit_reads);
    pc.files["NEWS.TXT"].bytes = file;
    pc.stdout_redirected = redirected;
    const Ending ending = run_program("SENDARO", "2,3,NEWS.TXT", {}, 40'000'000);
    EXPECT_EQ(ending.fault, "");
    // The last byte is still on its way: line status reads let it finish.
    for (unsigned i = 0; i < transmit_reads; ++i) pc.com(2).read(uart::line_status);
    EXPECT_EQ(pc.com(2).lost_bytes(), 0u);
    Shown shown{pc.com(2).transmitted(), "", "", pc.stdout_text, pc.cursor_row(), pc.cursor_column()};
    for (int row = 0; row < rows; ++row) {
        shown.rows += pc.screen_row(row) + "\n";
        shown.attributes += pc.screen_attributes(row);
    }
    return shown;
}

// While the UART is busy the send loop lays out the line's screen cells and
// looks ahead for the next line's end, as far as the time it is given
// allows: the caller, the screen and standard output get the same as with a
// transmitter that is always ready, however slow the UART.
TEST(SideWork, ChangesNothingOnTheScreen)
{
    const std::string file = varied_lines(2000, 1);
    const Shown ready = relay_with(file, 0, false);
    for (unsigned reads : {1u, 2u, 3u, 8u, 40u}) EXPECT_TRUE(relay_with(file, reads, false) == ready) << reads;
}

// Three blocks of the file, so that lines cross from one into the next.
TEST(SideWork, ChangesNothingAcrossTheFilesBlocks)
{
    const std::string file = varied_lines(3 * 8192, 2);
    const Shown ready = relay_with(file, 0, true);
    for (unsigned reads : {2u, 9u}) EXPECT_TRUE(relay_with(file, reads, true) == ready) << reads;
}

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
        EXPECT_EQ(run_program("SENDARO", "2,3,NEWS.TXT").fault, "");
        relay_test::expect_narrow_screen(pc, outside);
    }
}

}  // namespace
