// Sweeps over every point of a small relay where something can go wrong:
// the carrier falling before each byte, or falling and rising again at each
// UART register read; a fault of each kind at each read of the file; each
// way the two opens can fail. Every scenario checks what the caller
// received, what the console showed, the error report, and that the port
// is back as the host had it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/relay/fault_cases.h"
#include "tests/relay/file_cases.h"
#include "tests/relay/host_line.h"
#include "tests/relay/report.h"

using namespace relay_test;

namespace {

// What one relay of NEWS.TXT should come to.
struct Expected {
    std::string on_line;  // what the caller receives
    std::string shown;    // redirected console output ahead of any report
    std::string message;  // the report's, or "" for a normal end
    int step = 0;
};

Expected normal_end(const std::string& on_line, const std::string& shown) { return {on_line, shown, "", 0}; }

// What goes out to the caller: every byte written to the transmit register,
// which the UART sends whatever the carrier does afterwards.
std::string caller_bytes(sim::Machine& pc)
{
    std::string bytes;
    for (const sim::Access& a : pc.accesses)
        if (a.kind == sim::Access::out && a.port == pc.com(2).base()) bytes += static_cast<char>(a.value);
    return bytes;
}

void run_and_check(sim::Machine& pc, const Expected& e)
{
    const HostState before = host_state(pc);
    EXPECT_EQ(run_program("2,3,NEWS.TXT", StandardOutput::redirected), exited(0));
    EXPECT_EQ(caller_bytes(pc), e.on_line);
    const std::string& out = pc.stdout_text;
    EXPECT_EQ(out.substr(0, e.shown.size()), e.shown);
    if (e.message.empty())
        EXPECT_EQ(out.size(), e.shown.size()) << out;
    else
        expect_report(out.substr(e.shown.size()), e.message, e.step);
    EXPECT_EQ(host_state(pc), before);
    EXPECT_EQ(pc.open_handles(), 0);
}

// Each line with its CR LF, as the caller and the redirected console get it.
std::string with_line_ends(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

using Sweep = FreshPc;

TEST_F(Sweep, CarrierFallingBeforeEachByteOfEachFile)
{
    for (const FileCase& c : file_cases) {
        if (c.on_line.size() > 64) continue;  // the long cases only repeat the short ones here
        for (size_t n = 0; n <= c.on_line.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "file \"" << c.name << "\", carrier falls after " << n << " bytes");
            pc.reset();
            set_up_host_line(pc);
            pc.files["NEWS.TXT"].bytes = c.bytes;
            pc.com(2).carrier_drops_after(n);
            run_and_check(pc, normal_end(c.on_line.substr(0, n), c.shown));
            if (HasFailure()) return;
        }
    }
}

// The serial kit by its rules: before each character it tests carrier (a
// modem status read) and then looks at the line status; until the holding
// register is empty it tests carrier again before each further look. A test
// that finds carrier low ends the text: that character and the rest of the
// text are dropped. Carrier is low for the register reads from `fall` up to
// (not including) `rise`, counted from the open's first.
struct SerialKitModel {
    // The open reads modem control and interrupt enable to save them, then
    // receive buffer, interrupt identification, line and modem status.
    static constexpr size_t reads_of_the_open = 6;

    SerialKitModel(size_t fall, size_t rise, unsigned transmit_reads)
        : fall(fall), rise(rise), transmit_reads(transmit_reads) {}

    size_t fall, rise;
    unsigned transmit_reads;  // as sim::Uart::transmit_takes
    size_t read = reads_of_the_open;
    unsigned busy_reads = 0;  // line status reads still to find the holding register full
    std::string sent;

    bool carrier_up()
    {
        const size_t r = read++;
        return r < fall || r >= rise;
    }
    bool holding_empty()
    {
        ++read;
        if (busy_reads == 0) return true;
        --busy_reads;
        return false;
    }
    bool send(char c)
    {
        do {
            if (!carrier_up()) return false;
        } while (!holding_empty());
        sent += c;
        busy_reads = transmit_reads > 0 ? transmit_reads - 1 : 0;
        return true;
    }
    void send_text(const std::string& text)
    {
        for (char c : text)
            if (!send(c)) return;
    }
};

// What the relay hands the kit: the line break, then each line with its CR LF.
SerialKitModel model_relay(const std::vector<std::string>& lines, unsigned transmit_reads, size_t fall, size_t rise)
{
    SerialKitModel kit{fall, rise, transmit_reads};
    kit.send_text("\r\n");
    for (const std::string& line : lines) kit.send_text(line + "\r\n");
    return kit;
}

TEST_F(Sweep, CarrierFallingAndRisingAtEachRegisterRead)
{
    const std::vector<std::string> lines = {"AB", "", "C"};
    for (unsigned transmit_reads : {0u, 2u}) {
        const size_t reads = model_relay(lines, transmit_reads, SIZE_MAX, SIZE_MAX).read;
        for (size_t fall = 0; fall < reads; ++fall) {
            for (size_t rise = fall + 1; rise <= reads; ++rise) {
                SCOPED_TRACE(testing::Message() << "transmitter busy for " << transmit_reads
                                                << " line status reads, carrier low from read " << fall
                                                << " to read " << rise);
                pc.reset();
                set_up_host_line(pc);
                pc.files["NEWS.TXT"].bytes = "AB\r\n\r\nC";
                sim::Uart& com2 = pc.com(2);
                com2.transmit_takes(transmit_reads);
                size_t read = 0;
                com2.before_read = [&](uint8_t) {
                    if (read == fall) com2.set_carrier(false);
                    if (read == rise) com2.set_carrier(true);
                    ++read;
                };
                const std::string on_line = model_relay(lines, transmit_reads, fall, rise).sent;
                run_and_check(pc, normal_end(on_line, with_line_ends(lines)));
                EXPECT_EQ(com2.lost_bytes(), 0u);  // nothing written while the holding register was full
                if (HasFailure()) return;
            }
        }
    }
}

// A small file for the read sweep, with each line's last offset that the
// reader must see to end it: the byte after its CR (a line feed to take
// along, or the next line's first), or the file's end.
struct ReadFixture {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<size_t> seen_through;
};

const ReadFixture read_fixtures[] = {
    {"last line without CR", "AB\r\nC\rDE", {"AB", "C", "DE"}, {3, 6, 8}},
    {"empty line, final CR LF", "AB\r\n\r\nC\r\n", {"AB", "", "C"}, {3, 5, 8}},
};

// Where each read begins when DOS gives at most `piece` bytes a read; the
// last begins at the end and finds nothing.
std::vector<size_t> read_starts(size_t size, size_t piece)
{
    std::vector<size_t> starts = {0};
    while (starts.back() < size) starts.push_back(starts.back() + std::min(piece, size - starts.back()));
    return starts;
}

// Each read limited to the bytes it gives, so that a fault at a read's
// first offset strikes that read alone.
std::vector<uint16_t> read_limits(const std::vector<size_t>& starts)
{
    std::vector<uint16_t> limits;
    for (size_t i = 1; i < starts.size(); ++i) limits.push_back(static_cast<uint16_t>(starts[i] - starts[i - 1]));
    return limits;
}

// A file call that fails with a DOS error or meets a disk fault, and the
// message the report gives it.
struct Fault {
    std::string name;
    uint16_t error = dos::error::none;
    uint16_t disk_fault = dos::disk_fault::none;
    std::string message;
};

// Each of the DOS errors, then each disk fault.
template <size_t N>
std::vector<Fault> every_fault(const CodeCase (&errors)[N])
{
    std::vector<Fault> faults;
    for (const CodeCase& c : errors)
        faults.push_back({"DOS error " + std::to_string(c.code), c.code, dos::disk_fault::none, c.message});
    for (const CodeCase& c : disk_faults)
        faults.push_back({"disk fault " + std::to_string(c.code), dos::error::none, c.code, c.message});
    return faults;
}

// The first failure starts the relay afresh from the first line with a new
// line break; a second one, at the same read, ends it with the report.
Expected after_read_fault(const ReadFixture& f, size_t failing_read_start, const Fault& fault, bool once)
{
    std::vector<std::string> before;
    for (size_t i = 0; i < f.lines.size() && f.seen_through[i] < failing_read_start; ++i)
        before.push_back(f.lines[i]);
    const std::string sent = with_line_ends(before);
    if (once) return normal_end("\r\n" + sent + "\r\n" + with_line_ends(f.lines), sent + with_line_ends(f.lines));
    return {"\r\n" + sent + "\r\n" + sent, sent + sent, fault.message, 6};
}

void relay_with_read_fault(sim::Machine& pc, const ReadFixture& f, const std::vector<size_t>& starts, size_t start,
                           const Fault& fault, bool once)
{
    set_up_host_line(pc);
    sim::File& file = pc.files["NEWS.TXT"];
    file.bytes = f.bytes;
    file.read_limits = read_limits(starts);
    file.read_fault_at = start;
    file.read_fault = fault.disk_fault;
    file.read_error = fault.error;
    file.read_fault_once = once;
    run_and_check(pc, after_read_fault(f, start, fault, once));
}

TEST_F(Sweep, ReadFaultOfEachKindAtEachRead)
{
    const std::vector<Fault> faults = every_fault(read_errors);
    for (const ReadFixture& f : read_fixtures)
        for (size_t piece : {1, 3, 8192}) {  // 8192: the whole file in one read
            const std::vector<size_t> starts = read_starts(f.bytes.size(), piece);
            for (size_t start : starts)
                for (const Fault& fault : faults)
                    for (bool once : {true, false}) {
                        SCOPED_TRACE(testing::Message() << "file \"" << f.name << "\" in reads of " << piece
                                                        << " bytes, " << fault.name << (once ? " once" : " every time")
                                                        << " at the read from offset " << start);
                        pc.reset();
                        relay_with_read_fault(pc, f, starts, start, fault, once);
                        if (HasFailure()) return;
                    }
        }
}

TEST_F(Sweep, OpenFailingOnceOrTwiceForEachCause)
{
    const std::vector<std::string> lines = {"A", "B"};
    for (const Fault& fault : every_fault(open_errors))
        for (bool once : {true, false}) {
            SCOPED_TRACE(testing::Message() << fault.name << (once ? " at the first open" : " at both opens"));
            pc.reset();
            set_up_host_line(pc);
            sim::File& file = pc.files["NEWS.TXT"];
            file.bytes = "A\r\nB\r\n";
            (once ? file.open_error_once : file.open_error) = fault.error;
            (once ? file.open_disk_fault_once : file.open_disk_fault) = fault.disk_fault;
            if (once)
                run_and_check(pc, normal_end("\r\n" + with_line_ends(lines), with_line_ends(lines)));
            else
                run_and_check(pc, {"", "", fault.message, 5});
            EXPECT_EQ(pc.opened_names.size(), 2u);
            if (HasFailure()) return;
        }
}

// Every file of the table again, read in short pieces, so that block
// boundaries fall between a CR and its line feed, inside runs of zero bytes
// and before a Ctrl-Z.
TEST_F(Sweep, EachFileReadInShortPieces)
{
    for (const FileCase& c : file_cases)
        for (uint16_t piece : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "file \"" << c.name << "\" in reads of " << piece << " bytes");
            pc.reset();
            set_up_host_line(pc);
            sim::File& file = pc.files["NEWS.TXT"];
            file.bytes = c.bytes;
            file.read_limits.assign(c.bytes.size() + 1, piece);
            run_and_check(pc, normal_end(c.on_line, c.shown));
            if (HasFailure()) return;
        }
}

}  // namespace
