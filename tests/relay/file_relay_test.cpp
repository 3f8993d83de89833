// What goes out on the serial line and what the console shows, on both
// tiers.
#include <gtest/gtest.h>

#include "tests/case_name.h"
#include "tests/relay/file_cases.h"
#include "tests/relay/narrow_screen.h"
#include "tests/relay/other_page.h"
#include "relay_run.h"

using namespace relay_test;

namespace {

class FileRelay : public FreshPc, public testing::WithParamInterface<FileCase> {};

TEST_P(FileRelay, SendsEachLineWithCrLfAfterALineBreak)
{
    const FileCase& c = GetParam();
    pc.files["NEWS.TXT"].bytes = c.bytes;
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(line_of(2), c.on_line);
    EXPECT_EQ(pc.stdout_text, c.shown);
    EXPECT_EQ(pc.open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, FileRelay, testing::ValuesIn(file_cases),
                         NamedAfterCase());

TEST_F(FileRelay, ReadsLinesAcrossBlockBoundaries)
{
    std::string bytes, expected = "\r\n";
    for (int i = 0; bytes.size() < 50000; ++i) {
        std::string line(i % 97, static_cast<char>('a' + i % 26));
        bytes += line + (i % 3 ? "\r\n" : "\r");
        expected += line + "\r\n";
    }
    pc.files["BIG.TXT"].bytes = bytes;
    run_program("2,3,BIG.TXT", StandardOutput::redirected);
    EXPECT_EQ(line_of(2), expected);
}

// A short read after a full one leaves bytes of the first behind it in the
// block: a CR that ends the short read is judged by the next read's first
// byte, not by the line feed that stands after it in the block, whether the
// CR's line is the short read's first or follows a line taken in place.
TEST_F(FileRelay, ACrThatEndsAShortReadTakesTheNextReadsLineFeed)
{
    for (const std::string short_read : {"B\r", "C\r\nB\r"}) {
        pc.reset();
        sim::File& f = pc.files["NEWS.TXT"];
        // The first block's line feed stands right after where the short read ends.
        const std::string first_line(short_read.size() - 1, 'A'), second_line(8192 - short_read.size() - 3, 'C');
        f.bytes = first_line + "\r\n" + second_line + "\r\n" + short_read + "\nD\r\n";
        f.read_limits = {8192, static_cast<uint16_t>(short_read.size())};
        run_program("2,3,NEWS.TXT", StandardOutput::redirected);
        std::string lines = short_read.substr(0, short_read.size() - 1) + "\r\nD\r\n";
        EXPECT_EQ(line_of(2), "\r\n" + first_line + "\r\n" + second_line + "\r\n" + lines) << short_read.size();
    }
}

using Carrier = FreshPc;

TEST_F(Carrier, LowFromTheStartSendsNothingButShowsEverything)
{
    pc.com(1).set_carrier(false);
    pc.files["NEWS.TXT"].bytes = "ONE\r\nTWO\r\n";
    run_program("1,4,NEWS.TXT", StandardOutput::redirected);
    EXPECT_EQ(line_of(1), "");
    EXPECT_EQ(pc.stdout_text, "ONE\r\nTWO\r\n");
}

TEST_F(Carrier, DropMidLineCutsThatLineAndSendsNoMore)
{
    pc.com(2).carrier_drops_after(2 + 7 + 3);  // line break, "FIRST" CR LF, "SEC"
    pc.files["NEWS.TXT"].bytes = "FIRST\r\nSECOND\r\nTHIRD\r\n";
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(line_of(2), "\r\nFIRST\r\nSEC");
    EXPECT_EQ(pc.stdout_text, "FIRST\r\nSECOND\r\nTHIRD\r\n");
}

TEST_F(Carrier, ComingBackLetsTheNextLineGoOutWhole)
{
    pc.com(2).carrier_drops_after(2 + 7);  // after the line break and "FIRST" CR LF
    // SECOND's first look at the modem finds carrier low; by the next one it is back.
    int looks_at_a_low_carrier = 0;
    pc.com(2).before_read = [&](uint8_t offset) {
        if (offset == uart::modem_status && !(pc.com(2).msr & uart::carrier) && ++looks_at_a_low_carrier == 2)
            pc.com(2).set_carrier(true);
    };
    pc.files["NEWS.TXT"].bytes = "FIRST\r\nSECOND\r\nTHIRD\r\n";
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    EXPECT_EQ(line_of(2), "\r\nFIRST\r\nTHIRD\r\n");
    EXPECT_EQ(pc.stdout_text, "FIRST\r\nSECOND\r\nTHIRD\r\n");
}

// The send loop waits for the holding register, not for the whole
// transmitter: each character goes in while the one before it is still
// being shifted out, so the line never idles between characters, however
// slow the UART. (A loop that waited for the shift register would leave it
// idle for a moment before every character.)
using Transmitter = FreshPc;

TEST_F(Transmitter, IsKeptBusyBackToBack)
{
    for (unsigned character_time : {1u, 2u, 3u, 7u}) {
        pc.reset();
        pc.files["NEWS.TXT"].bytes = "AB\r\n\r\nCDE\r\n";
        pc.com(2).transmit_takes(character_time);
        EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
        // The last byte is still on its way: line status reads let it finish.
        for (unsigned i = 0; i < character_time; ++i) pc.com(2).read(uart::line_status);
        EXPECT_EQ(line_of(2), "\r\nAB\r\n\r\nCDE\r\n") << character_time;
        EXPECT_EQ(pc.com(2).shift_register_idle_reads(), 0u) << character_time;
    }
}

// In the first line, and in a line taken where it stands in the block while
// the send loop writes the cells of the line before.
TEST_F(Carrier, DropWhileWaitingForTheTransmitterStopsTheLine)
{
    struct Case {
        std::string bytes;
        size_t drop_after;
        std::string on_line;
    } cases[] = {
        {"ABCDEF\r\nGHI\r\n", 2 + 3, "\r\nABC"},
        {"FIRST\r\nSECOND\r\nTHIRD\r\n", 2 + 7 + 3, "\r\nFIRST\r\nSEC"},
    };
    for (const Case& c : cases) {
        pc.reset();
        pc.com(2).transmit_takes(3);  // each byte keeps the holding register busy a while
        pc.com(2).carrier_drops_after(c.drop_after);
        pc.files["NEWS.TXT"].bytes = c.bytes;
        EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
        EXPECT_EQ(line_of(2), c.on_line);
        EXPECT_EQ(pc.com(2).lost_bytes(), 0u);  // nothing was written before the register was free
        EXPECT_EQ(pc.stdout_text, c.bytes);
    }
}

using Console = FreshPc;

TEST_F(Console, WritesToTheScreenWhenOutputIsTheConsole)
{
    pc.set_cursor(3, 0);
    pc.files["NEWS.TXT"].bytes = "HELLO\r\nWORLD\r\n";
    EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
    EXPECT_EQ(pc.stdout_text, "");
    EXPECT_EQ(pc.screen_row(3).substr(0, 6), "HELLO ");
    EXPECT_EQ(pc.screen_row(4).substr(0, 6), "WORLD ");
    EXPECT_EQ(pc.cursor_row(), 5);
    EXPECT_EQ(pc.cursor_column(), 0);
}

// Lines longer than a row wrap at the right edge, the last row scrolls, and
// the cursor ends at the start of the row after the last line; the cells
// that the send loop writes while the UART is busy go where the line's
// characters would.
TEST_F(Console, WrapsAndScrollsOnAScreenOfFortyColumns)
{
    for (unsigned reads : {0u, 3u, 40u}) {
        SCOPED_TRACE(testing::Message() << reads << " line status reads a character");
        pc.reset();
        const std::string outside = prepare_narrow_screen(pc);
        pc.com(2).transmit_takes(reads);
        pc.files["NEWS.TXT"].bytes = narrow_file;
        EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
        expect_narrow_screen(pc, outside);
    }
}

TEST_F(Console, WritesOnTheActivePageOnly)
{
    const std::string outside = prepare_other_page(pc);
    pc.files["NEWS.TXT"].bytes = other_page_file;
    EXPECT_EQ(run_program("2,3,NEWS.TXT"), exited(0));
    expect_other_page(pc, outside);
}

using Receive = FreshPc;

TEST_F(Receive, BytesFromTheCallerAreDrainedAndNeverRelayed)
{
    pc.files["NEWS.TXT"].bytes = "A\r\n";
    pc.com(2).receive('Q');
    run_program("2,3,NEWS.TXT", StandardOutput::redirected);
    EXPECT_EQ(line_of(2), "\r\nA\r\n");
    EXPECT_EQ(pc.stdout_text, "A\r\n");
}

}  // namespace
