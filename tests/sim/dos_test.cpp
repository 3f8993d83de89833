// The simulated DOS: program segment prefix, files with their faults,
// standard output on the console, the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/dos_services.h"
#include "tests/case_name.h"
#include "tests/fresh_pc.h"

namespace {

using DosTest = FreshPc;

// Drives the dos:: calls against the simulated machine and checks both their results and what the
// machine recorded. A test first plants its state in pc, such as files, faults, redirection or a
// refusal flag, then makes the calls. Opens and reads report an error in their Result, while the
// disk fault behind a critical error is fetched separately through take_disk_fault(). Faults
// marked "once" are used up by the first call that meets them, and the others stay, so the tests
// repeat calls to tell the two apart.
TEST_F(DosTest, CommandTailEndsInCrWithAnEarlierLineLeftBehindIt)
{
    pc.command_tail = "1,4,X";
    const char* tail = dos::command_tail();
    EXPECT_EQ(std::string(tail, 6), "1,4,X\r");
    // Together with the six bytes above this covers 127 bytes, the whole tail area after its
    // length byte. With no second CR and no zero in the rest, a parser that runs past the first CR
    // finds nothing to stop it.
    EXPECT_EQ(std::memchr(tail + 6, '\r', 121), nullptr);
    EXPECT_EQ(std::memchr(tail + 6, 0, 121), nullptr);
}

struct OpenCase {
    const char* name;
    const char* file_name;  // NEWS.TXT as opened: DOS ignores the case
    void (*prepare)(sim::Machine&);
    uint16_t first, second;  // DOS errors of two opens in a row (none: opened)
    uint16_t fault;          // the disk fault kept by the first
};

using namespace dos::error;
using dos::disk_fault::drive_not_ready, dos::disk_fault::unknown_media;
constexpr uint16_t no_fault = dos::disk_fault::none;

const OpenCase open_cases[] = {
    {"present", "news.txt", [](sim::Machine&) {}, none, none, no_fault},
    {"missing", "news.txt", [](sim::Machine& m) { m.files.erase("NEWS.TXT"); }, file_not_found, file_not_found,
     no_fault},
    {"missing_drive", "Q:NEWS.TXT",
     [](sim::Machine& m) {
         // The name carries the drive Q:, so the expected error is path_not_found, not the
         // file_not_found of the case above.
         m.files.erase("NEWS.TXT");
         m.missing_drives.push_back('Q');
     },
     path_not_found, path_not_found, no_fault},
    {"refused", "news.txt", [](sim::Machine& m) { m.files["NEWS.TXT"].open_error = access_denied; }, access_denied,
     access_denied, no_fault},
    {"refused_once", "news.txt", [](sim::Machine& m) { m.files["NEWS.TXT"].open_error_once = sharing_violation; },
     sharing_violation, none, no_fault},
    {"disk_fault", "news.txt", [](sim::Machine& m) { m.files["NEWS.TXT"].open_disk_fault = drive_not_ready; },
     critical_fail, critical_fail, drive_not_ready},
    {"disk_fault_once", "news.txt",
     [](sim::Machine& m) { m.files["NEWS.TXT"].open_disk_fault_once = unknown_media; }, critical_fail, none,
     unknown_media},
};

class OpenTest : public FreshPc, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenTest, OpenMeetsTheInjectedFault)
{
    const OpenCase& c = GetParam();
    // The file must exist before prepare runs, since a case may erase it or plant a fault in it.
    pc.files["NEWS.TXT"].bytes = "x";
    c.prepare(pc);
    const dos::Result first = dos::open_for_reading(c.file_name);
    EXPECT_EQ(first.error, c.first);
    // Taken before the second open, because a lasting disk fault makes that open fail as well and
    // would be recorded anew.
    EXPECT_EQ(dos::take_disk_fault(), c.fault);
    EXPECT_EQ(dos::take_disk_fault(), no_fault);  // taking it clears it
    EXPECT_EQ(dos::open_for_reading(c.file_name).error, c.second);
    // Both attempts are logged, failed ones included, with the name as the caller spelled it and
    // not as the key in pc.files.
    EXPECT_EQ(pc.opened_names, (std::vector<std::string>{c.file_name, c.file_name}));
}

INSTANTIATE_TEST_SUITE_P(Faults, OpenTest, ::testing::ValuesIn(open_cases),
                         NamedAfterCase());

// Ten bytes with a fault at offset 6. Reads of four get offsets 0 to 3, then ask for 4 to 7 and
// meet the fault. Each test chooses the kind of fault before it reads.
class ReadTest : public FreshPc {
protected:
    ReadTest()
    {
        file.bytes = "0123456789";
        file.read_fault_at = 6;
    }
    // Stops at an error as well as at the end of the file, where a read succeeds with a count of
    // zero. The text alone does not tell which, so tests that care read once more or check the
    // length they get.
    std::string read_all(dos::Handle handle)
    {
        std::string text;
        char buffer[4];
        for (dos::Result r; !(r = dos::read(handle, buffer, 4)).failed() && r.value > 0;) text.append(buffer, r.value);
        return text;
    }
    // Member initializers run before the constructor's body, so the body can already use this
    // reference.
    sim::File& file = pc.files["DATA"];
};

TEST_F(ReadTest, ReadThatCoversTheFaultOffsetFails)
{
    file.read_fault = dos::disk_fault::drive_not_ready;
    const dos::Handle handle = dos::open_for_reading("DATA").value;
    EXPECT_EQ(read_all(handle), "0123");
    char buffer[4];
    // A failed read leaves the position at 4, so the same request covers offset 6 again and fails
    // again.
    EXPECT_EQ(dos::read(handle, buffer, 4).error, dos::error::critical_fail);
    EXPECT_EQ(dos::take_disk_fault(), dos::disk_fault::drive_not_ready);
    EXPECT_EQ(dos::read(handle, buffer, 2).value, 2u);  // short of the fault
}

TEST_F(ReadTest, FaultOnceLetsTheNextReadThrough)
{
    file.read_error = dos::error::access_denied;
    file.read_fault_once = true;
    const dos::Handle handle = dos::open_for_reading("DATA").value;
    // Gets "0123" and uses up the single fault at offset 4; the text is not needed. The next call
    // goes on from there with "4567", then the short "89".
    read_all(handle);
    EXPECT_EQ(read_all(handle), "456789");
    // The failure was planted as a plain DOS error, so no disk fault goes with it.
    EXPECT_EQ(dos::take_disk_fault(), dos::disk_fault::none);
}

TEST_F(DosTest, HandlesAreTheLowestFreeAndClosedOnesGoAway)
{
    // Indexing alone creates the file, empty.
    pc.files["A"];
    const dos::Handle first = dos::open_for_reading("A").value;
    const dos::Handle second = dos::open_for_reading("A").value;
    // DOS gives handles 0 to 4 to the standard devices, so a program's first file gets 5.
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    dos::close(first);
    EXPECT_EQ(pc.open_handles(), 1);
    char c;
    EXPECT_EQ(dos::read(first, &c, 1).error, dos::error::invalid_handle);
    EXPECT_EQ(dos::open_for_reading("A").value, 5);
}

TEST_F(DosTest, StandardOutputOnTheConsoleAppearsAtTheCursor)
{
    pc.set_cursor(24, 0);
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the C
    // would become part of \x08.
    const std::string text = "\r\nA\tB\x08" "C\a\r\n";
    dos::write_stdout(text.data(), static_cast<uint16_t>(text.size()));
    // The leading CR LF scrolls, as the cursor is on the last row. The tab moves from column 1 to
    // 8, B is written there, the backspace returns to 8 and C replaces B; the bell leaves no cell
    // behind. The closing CR LF scrolls once more, which lifts the text from row 24 to 23.
    EXPECT_EQ(pc.screen_row(23), "A       C" + std::string(71, ' '));
    EXPECT_EQ(pc.cursor_row(), 24);
    EXPECT_EQ(pc.cursor_column(), 0);
    EXPECT_EQ(pc.stdout_text, text);
}

TEST_F(DosTest, RedirectedStandardOutputLeavesTheScreenAlone)
{
    pc.stdout_redirected = true;
    dos::write_stdout("AB", 2);
    EXPECT_EQ(pc.screen_row(0), std::string(80, ' '));
    EXPECT_EQ(pc.stdout_text, "AB");
}

TEST_F(DosTest, RefusalToStartShowsTheMessageUpToTheDollar)
{
    pc.stdout_redirected = true;
    EXPECT_EQ(sim::run([] { dos::refuse_to_start("Too old\r\n$ignored"); }), 0);
    EXPECT_EQ(pc.stdout_text, "Too old\r\n");
}

TEST_F(DosTest, ClockTakesValidTimesUnlessRefused)
{
    EXPECT_TRUE(dos::set_time({23, 59, 59, 99}));
    EXPECT_FALSE(dos::set_time({24, 0, 0, 0}));
    pc.refuse_set_time = true;
    EXPECT_FALSE(dos::set_time({1, 2, 3, 0}));
    ASSERT_EQ(pc.times_set.size(), 1u);
    EXPECT_EQ(pc.times_set[0].hours, 23);
    // Still the minute of the first call: the refused times would have left 0 or 2 here.
    EXPECT_EQ(dos::get_time().minutes, 59);
}

}  // namespace
