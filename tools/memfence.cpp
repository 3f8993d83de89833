// MEMFENCE paragraphs PROGRAM [tail]: runs PROGRAM as a child in a memory
// block of that many paragraphs (more than 100h), with all the memory above
// the block filled with a pattern, and afterwards writes to standard output
// what changed above it: "exit n" with the program's exit status (or "not
// started n" with DOS's error code), a line "changed xxxxx to yyyyy" for each
// run of changed bytes (the first sixteen), as offsets from the child's
// segment in hex, followed by ": " and the bytes themselves for a run of up
// to eight, and last "changed n bytes above the block".
//
// DOS gives a .COM the largest free block, after it has put the copy of the
// environment in the first free block that holds it. So the child's block is
// made the largest free one, with a smaller free hole below it for the
// environment and everything above it taken by the fence: a block of ours
// that is filled before the child starts and checked, with its memory
// control block, when it ends.
#include "pc/dos_services.h"
#include "pc/far.h"
#include "pc/program.h"
#include "pc/text.h"
#include "tools/child.h"
#include "tools/decimal.h"
#include "tools/modem_line.h"

namespace {

// In paragraphs: both larger than the free fragments low in memory, which
// first fit would hand out before the memory above our own block.
constexpr uint16_t environment_hole = 0x100;
constexpr uint16_t separator = 0x100;
constexpr uint8_t pattern = 0xA5;
constexpr uint16_t chunk = 0x800;  // paragraphs scanned at a time: 32 KB
constexpr uint16_t reported_runs = 16;
constexpr uint16_t shown_bytes = 8;  // a run no longer than that shows what it holds

using Line = Text<64>;

// The segment of a new block, or 0 when DOS has none that large.
uint16_t allocate(uint16_t paragraphs)
{
    uint16_t ax = 0x4800, bx = paragraphs;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(failed) : : "memory");
    return failed ? 0 : ax;
}

uint16_t largest_free_block()
{
    uint16_t ax = 0x4800, bx = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(bx) : : "cc", "memory");
    return bx;
}

void release(uint16_t segment)
{
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\tmov %%dx, %%es\n\tint $0x21\n\tpopw %%es" : "+a"(ax) : "d"(segment) : "cc", "memory");
}

// Of count bytes from offset on, the offset of the first that is not the
// pattern (for_change) or that is; offset + count when there is none.
uint16_t scan(uint16_t segment, uint16_t offset, uint16_t count, bool for_change)
{
    if (count == 0) return offset;
    bool stopped;
    if (for_change) {
        asm volatile("pushw %%es\n\tmov %%dx, %%es\n\trepe scasb %%es:(%%di), %%al\n\tpopw %%es"
                     : "+D"(offset), "+c"(count), "=@ccnz"(stopped) : "d"(segment), "a"(pattern) : "memory");
    } else {
        asm volatile("pushw %%es\n\tmov %%dx, %%es\n\trepne scasb %%es:(%%di), %%al\n\tpopw %%es"
                     : "+D"(offset), "+c"(count), "=@ccz"(stopped) : "d"(segment), "a"(pattern) : "memory");
    }
    return stopped ? offset - 1 : offset;
}

void append_hex(Line& line, uint32_t value, uint16_t digits)
{
    while (digits-- > 0) line.append("0123456789ABCDEF"[(value >> (4 * digits)) & 0xF]);
}

void append_text(Line& line, const char* text)
{
    while (*text != 0) line.append(*text++);
}

void write_line(const Line& line)
{
    dos::write_stdout(line.chars, line.length);
    dos::write_stdout("\r\n", 2);
}

void write_number_line(const char* before, uint32_t number, const char* after)
{
    Line line;
    append_text(line, before);
    append_number(line, number, 1);
    append_text(line, after);
    write_line(line);
}

// Runs of changed bytes, as offsets from the child's segment, each written
// once the next one is seen not to join it.
class Changes {
public:
    explicit Changes(uint16_t base) : base_(base) {}

    void add(uint32_t start, uint32_t length)
    {
        total_ += length;
        if (length_ != 0 && start == start_ + length_) {
            length_ += length;
            return;
        }
        write_run();
        start_ = start;
        length_ = length;
    }

    void write_all()
    {
        write_run();
        write_number_line("changed ", total_, " bytes above the block");
    }

private:
    void write_run()
    {
        if (length_ == 0 || runs_++ >= reported_runs) return;
        Line line;
        append_text(line, "changed ");
        append_hex(line, start_, 5);
        append_text(line, " to ");
        append_hex(line, start_ + length_ - 1, 5);
        if (length_ <= shown_bytes) append_text(line, ":");
        for (uint32_t at = start_; length_ <= shown_bytes && at < start_ + length_; ++at) {
            append_text(line, " ");
            append_hex(line, far_read8(base_ + static_cast<uint16_t>(at >> 4), at & 0xF), 2);
        }
        write_line(line);
    }

    uint16_t base_;
    uint32_t start_ = 0, length_ = 0, total_ = 0;
    uint16_t runs_ = 0;
};

struct Fence {
    uint16_t segment;
    uint16_t paragraphs;
    uint8_t control_block[16];  // as DOS made it
};

uint32_t offset_from(uint16_t base, uint16_t segment, uint16_t offset)
{
    return (static_cast<uint32_t>(segment - base) << 4) + offset;
}

// The paragraphs of the fence's chunk that starts so many paragraphs in.
uint16_t chunk_paragraphs(const Fence& fence, uint16_t done)
{
    return fence.paragraphs - done < chunk ? fence.paragraphs - done : chunk;
}

void fill(const Fence& fence)
{
    for (uint16_t done = 0; done < fence.paragraphs; done += chunk)
        far_fill16(fence.segment + done, 0, pattern * 0x0101, chunk_paragraphs(fence, done) * 8);
}

void check_control_block(const Fence& fence, uint16_t base, Changes& changes)
{
    for (uint16_t i = 0; i < sizeof fence.control_block; ++i) {
        if (far_read8(fence.segment - 1, i) != fence.control_block[i])
            changes.add(offset_from(base, fence.segment - 1, i), 1);
    }
}

void check_body(const Fence& fence, uint16_t base, Changes& changes)
{
    for (uint16_t done = 0; done < fence.paragraphs; done += chunk) {
        const uint16_t segment = fence.segment + done;
        const uint16_t bytes = chunk_paragraphs(fence, done) * 16;
        uint16_t offset = 0;
        while ((offset = scan(segment, offset, bytes - offset, true)) < bytes) {
            const uint16_t end = scan(segment, offset, bytes - offset, false);
            changes.add(offset_from(base, segment, offset), end - offset);
            offset = end;
        }
    }
}

// The child's block, free, with the fence right above it; its segment.
uint16_t set_up(uint16_t paragraphs, Fence& fence)
{
    child::keep_only_own_segment();
    const uint16_t hole = allocate(environment_hole);
    // Keeps the hole and the child's block apart when both are free.
    const uint16_t kept_apart = hole != 0 ? allocate(separator) : 0;
    const uint16_t block = kept_apart > hole ? allocate(paragraphs) : 0;
    fence.paragraphs = block != 0 ? largest_free_block() : 0;
    fence.segment = fence.paragraphs != 0 ? allocate(fence.paragraphs) : 0;
    if (block != kept_apart + separator + 1 || fence.segment != block + paragraphs + 1)
        modem_line::finish("no free hole, block and fence in that order", 1);
    for (uint16_t i = 0; i < sizeof fence.control_block; ++i) fence.control_block[i] = far_read8(fence.segment - 1, i);
    fill(fence);
    release(block);
    release(hole);
    return block;
}

}  // namespace

void program_main()
{
    const child::Command command = child::read_command();
    uint32_t paragraphs = 0;
    if (!modem_line::parse_number({command.word, command.word_length}, paragraphs) ||
        paragraphs <= environment_hole || paragraphs > 0xA000 || command.path[0] == 0)
        modem_line::finish("usage: MEMFENCE paragraphs PROGRAM [tail]", 1);
    Fence fence;
    const uint16_t block = set_up(static_cast<uint16_t>(paragraphs), fence);
    const uint16_t error = child::run(command);
    if (error != 0) {
        write_number_line("not started ", error, "");
        dos::end_program(1);
    }
    write_number_line("exit ", child::exit_status(), "");
    Changes changes(block);
    check_control_block(fence, block, changes);
    check_body(fence, block, changes);
    changes.write_all();
    dos::end_program(0);
}
