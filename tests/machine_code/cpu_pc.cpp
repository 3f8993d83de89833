// The machine-code tier's CPU and the BIOS and DOS around it.
#include "tests/machine_code/cpu_pc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "pc/pic_registers.h"
#include "pc/uart_registers.h"
#include "tests/machine_code/engine.h"

// Unicorn keeps a bitmap of the code in a page that the program writes to,
// and does not free it when the engine closes (unicorn-engine/unicorn#2149).
// A sanitized build counts that leak as Unicorn's, not the tests'.
extern "C" const char* __lsan_default_suppressions() { return "leak:tb_invalidate_phys_page_fast\n"; }

namespace machine_code {

// The hooks are called from the emulator's C code, which no exception may
// cross: a failure in the simulated PC stops the run with its message.
template <typename Body>
void CpuPc::guarded(Body body)
{
    try {
        body();
    } catch (const std::exception& e) {
        stop_with(e.what());
    }
}

static void hook_code(uc_engine*, uint64_t address, uint32_t, void* data)
{
    static_cast<CpuPc*>(data)->on_code(address);
}
static void hook_interrupt(uc_engine*, uint32_t number, void* data)
{
    static_cast<CpuPc*>(data)->on_interrupt(number);
}
static uint32_t hook_in(uc_engine*, uint32_t port, int size, void* data)
{
    return static_cast<CpuPc*>(data)->on_in(static_cast<uint16_t>(port), size);
}
static void hook_out(uc_engine*, uint32_t port, int size, uint32_t value, void* data)
{
    static_cast<CpuPc*>(data)->on_out(static_cast<uint16_t>(port), size, value);
}
static void hook_video_access(uc_engine*, uc_mem_type type, uint64_t address, int size, int64_t value, void* data)
{
    static_cast<CpuPc*>(data)->on_video_access(type == UC_MEM_WRITE, static_cast<uint32_t>(address), size,
                                               static_cast<uint64_t>(value));
}

CpuPc::CpuPc(sim::Machine& pc) : pc_(pc), engine_(std::make_unique<Engine>())
{
    pc_.cpu_takes_interrupts = true;
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &engine_->uc) != UC_ERR_OK) throw std::runtime_error("no CPU emulator");
    uc_engine* uc = engine_->uc;
    if (uc_mem_map_ptr(uc, 0, pc_.memory.size(), UC_PROT_ALL, pc_.memory.data()) != UC_ERR_OK)
        throw std::runtime_error("the CPU cannot map the PC's memory");
    uc_hook hook;
    uc_hook_add(uc, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(hook_code), this, 1, 0);
    uc_hook_add(uc, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(hook_interrupt), this, 1, 0);
    uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(hook_in), this, 1, 0, UC_X86_INS_IN);
    uc_hook_add(uc, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(hook_out), this, 1, 0, UC_X86_INS_OUT);
}

CpuPc::~CpuPc()
{
    uc_close(engine_->uc);
    pc_.cpu_takes_interrupts = false;
}

void CpuPc::install_stubs()
{
    for (int n = 0; n < 256; ++n) {
        const uint16_t to_service_code = service_code - (stubs + 4 * n + 4);
        const uint8_t stub[] = {sti_opcode, 0xE8, static_cast<uint8_t>(to_service_code),  // call service_code
                                static_cast<uint8_t>(to_service_code >> 8)};
        for (int i = 0; i < 4; ++i) pc_.byte_at(bios_segment, stubs + 4 * n + i) = stub[i];
    }
    constexpr uint8_t to_epilogue = service_epilogue - after_critical_error - 4, dos_data_low = dos_data_word & 0xFF,
                      dos_data_high = dos_data_word >> 8;
    const uint8_t code[] = {
        0xCD, critical_error_trap, 0xEB, to_epilogue,      // after_critical_error: int F1h; jmp epilogue
        0xCD, break_trap, 0xEB, to_epilogue - 4,           // after_break: int F2h; jmp epilogue
        sti_opcode, 0x90, 0xCD, after_program_trap,        // after_program: sti; nop; int F3h
        0x1E, 0x06,                                        // service_code: push ds; push es
        0x2E, 0x8E, 0x1E, dos_data_low, dos_data_high,     // mov ds, cs:[dos_data_word]
        0x2E, 0x8E, 0x06, dos_data_low, dos_data_high,     // mov es, cs:[dos_data_word]
        0xCD, service_trap,                                // int F0h
        0x07, 0x1F,                                        // service_epilogue: pop es; pop ds
        0x83, 0xC4, 0x02,                                  // add sp, 2
        0xCF,                                              // iret
        dos_data_segment & 0xFF, dos_data_segment >> 8,    // dos_data_word
        0xCD, video_bios_started_trap,                     // after_video_bios_start: int F4h
    };
    static_assert(after_program + 4 == service_code && service_code + 14 == service_epilogue &&
                  service_epilogue + 6 == dos_data_word && dos_data_word + 2 == after_video_bios_start);
    for (size_t i = 0; i < sizeof code; ++i) pc_.byte_at(bios_segment, after_critical_error + i) = code[i];
}

// A PC's BIOS finds the VGA BIOS at C000h and far-calls its
// initialisation, which sets the card up, takes int 10h, sets the mode
// through it and shows its banner. The screen and the video BIOS's data
// that the test arranged are put back afterwards, as if the test had
// arranged them after the boot.
void CpuPc::start_video_bios()
{
    std::ifstream file(video_bios_rom, std::ios::binary);
    if (!file) throw std::runtime_error(std::string("cannot read the video BIOS ") + video_bios_rom);
    const std::vector<char> rom{std::istreambuf_iterator<char>(file), {}};
    std::copy(rom.begin(), rom.end(), pc_.memory.begin() + video_bios_segment * 16u);

    const auto area = [this](uint16_t offset) { return pc_.memory.begin() + bios::data_segment * 16u + offset; };
    const std::vector<uint8_t> screen(pc_.memory.begin() + video_memory_start, pc_.memory.begin() + video_memory_end),
        video_state(area(bios::data::video_mode), area(video_state_end)),
        ega_state(area(bios::data::rows_less_one), area(ega_state_end));

    // A far call from the BIOS, on DOS's stack (the BIOS's own does not exist here).
    engine_->set(UC_X86_REG_SS, dos_data_segment);
    engine_->set(UC_X86_REG_SP, dos_stack_top - 4);
    engine_->set_stack_word(0, after_video_bios_start);
    engine_->set_stack_word(2, bios_segment);
    engine_->set_flags(0x0002);
    engine_->jump({video_bios_entry, video_bios_segment});
    starting_video_bios_ = true;
    video_bios_start_left_ = 1'000'000;
    stopped_ = false;
    const uc_err error = uc_emu_start(engine_->uc, video_bios_segment * 16u + video_bios_entry, 0xFFFFFFFF, 0, 0);
    starting_video_bios_ = false;
    after_sti_ = false;
    if (error != UC_ERR_OK || !ending_.fault.empty()) {
        char where[40];
        std::snprintf(where, sizeof where, " at %04X:%04X", current_.segment, current_.offset);
        const std::string fault = ending_.fault.empty() ? uc_strerror(error) : ending_.fault;
        throw std::runtime_error("the video BIOS did not start: " + fault + where);
    }

    std::copy(screen.begin(), screen.end(), pc_.memory.begin() + video_memory_start);
    std::copy(video_state.begin(), video_state.end(), area(bios::data::video_mode));
    std::copy(ega_state.begin(), ega_state.end(), area(bios::data::rows_less_one));
    charges_ = {};  // the clock starts with the program
}

// DOS's data lies above its stack and below the program segment prefix.
static std::pair<size_t, size_t> dos_data_area(const sim::Machine& pc)
{
    return {dos_data_segment * 16u + dos_stack_top, pc.program_segment * 16u};
}

void CpuPc::fill_dos_data()
{
    const auto [begin, end] = dos_data_area(pc_);
    std::fill(pc_.memory.begin() + begin, pc_.memory.begin() + end, dos_data);
}

// A write there (through a DS or ES that DOS left, say) would corrupt DOS.
void CpuPc::check_dos_data()
{
    const auto [begin, end] = dos_data_area(pc_);
    const auto changed = std::find_if(pc_.memory.begin() + begin, pc_.memory.begin() + end,
                                      [this](uint8_t byte) { return byte != dos_data; });
    if (changed == pc_.memory.begin() + end) return;
    char where[56];
    const size_t offset = changed - pc_.memory.begin() - begin;
    std::snprintf(where, sizeof where, "the program wrote into DOS's data at %04X:%04zX", dos_data_segment, offset);
    stop_with(where);
}

void CpuPc::load(const std::string& com_path)
{
    std::ifstream file(com_path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + com_path);
    load_image({std::istreambuf_iterator<char>(file), {}});
}

void CpuPc::load_image(const std::vector<uint8_t>& image)
{
    const uint16_t segment = pc_.program_segment;

    install_stubs();
    for (int n = 0; n < 256; ++n) {
        pc_.byte_at(0, 4 * n) = pc_.vectors[n].offset & 0xFF;
        pc_.byte_at(0, 4 * n + 1) = pc_.vectors[n].offset >> 8;
        pc_.byte_at(0, 4 * n + 2) = pc_.vectors[n].segment & 0xFF;
        pc_.byte_at(0, 4 * n + 3) = pc_.vectors[n].segment >> 8;
    }
    start_video_bios();
    // The program segment prefix: int 20h at its start, the top of the
    // memory DOS gave (a whole segment), the vectors DOS puts back at the end.
    pc_.byte_at(segment, 0) = 0xCD;
    pc_.byte_at(segment, 1) = 0x20;
    give_block(whole_segment);
    for (int i = 0; i < 12; ++i) pc_.byte_at(segment, psp_saved_vectors + i) = pc_.byte_at(0, 4 * 0x22 + i);
    pc_.place_command_tail();
    for (size_t i = 0; i < image.size(); ++i) pc_.byte_at(segment, 0x100 + i) = image[i];
    // DOS loads the image over what the program before left in memory.
    for (size_t at = 0x100 + image.size(); at < 0x10000; ++at) pc_.byte_at(segment, at) = left_behind;
    // A near return from the program's start goes to the int 20h at offset 0.
    pc_.byte_at(segment, 0xFFFE) = 0;
    pc_.byte_at(segment, 0xFFFF) = 0;

    for (int reg : {UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) engine_->set(reg, segment);
    // DOS sets the 16-bit registers only: the upper halves are left behind too.
    for (int reg : {UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
                    UC_X86_REG_EBP, UC_X86_REG_ESP}) {
        const uint32_t value = left_behind * 0x01010000u;
        uc_reg_write(engine_->uc, reg, &value);
    }
    engine_->set(UC_X86_REG_SP, 0xFFFE);
    // DOS promises nothing of the direction flag: it may come set, as the
    // program before or a resident one left it.
    engine_->set_flags(interrupt_flag | direction_flag | 0x0002);
    engine_->jump({0x100, segment});
}

void CpuPc::place(uint16_t segment, const std::vector<uint8_t>& code)
{
    for (size_t i = 0; i < code.size(); ++i) pc_.byte_at(segment, i) = code[i];
}

void CpuPc::give_block(uint16_t paragraphs)
{
    const uint16_t segment = pc_.program_segment;
    const uint16_t top = segment + paragraphs;
    pc_.byte_at(segment, psp_memory_top) = top & 0xFF;
    pc_.byte_at(segment, psp_memory_top + 1) = top >> 8;
    block_end_ = std::min(paragraphs * 16u, 0x10000u);
    for (uint32_t at = block_end_; at < 0x10000; ++at) pc_.byte_at(segment, at) = above_block;
}

// Memory above the block belongs to whatever DOS gave it to.
void CpuPc::check_above_block()
{
    const auto segment_start = pc_.memory.begin() + pc_.program_segment * 16u;
    const auto written = std::find_if(segment_start + block_end_, segment_start + 0x10000,
                                      [](uint8_t byte) { return byte != above_block; });
    if (written == segment_start + 0x10000) return;
    char where[56];
    std::snprintf(where, sizeof where, "the program wrote above its block at %04X:%04zX", pc_.program_segment,
                  static_cast<size_t>(written - segment_start));
    stop_with(where);
}

CpuPc::SegmentsAndFlags CpuPc::segments_and_flags() const
{
    return {engine_->get(UC_X86_REG_DS), engine_->get(UC_X86_REG_ES), engine_->get(UC_X86_REG_SS),
            engine_->get(UC_X86_REG_SP), engine_->flags()};
}

FarPtr CpuPc::vector(uint8_t number) const { return {word_at(0, 4 * number), word_at(0, 4 * number + 2)}; }

uint16_t CpuPc::word_at(uint16_t segment, uint16_t offset) const
{
    const size_t at = (segment * 16u + offset) & 0xFFFFF;
    return pc_.memory[at] | pc_.memory[(at + 1) & 0xFFFFF] << 8;
}

// Watching memory slows every access: only for a test that asks, or for
// costs that the clock charges.
void CpuPc::watch_video_memory()
{
    const auto watch = [this](int type) {
        uc_hook hook;
        uc_hook_add(engine_->uc, &hook, type, reinterpret_cast<void*>(hook_video_access), this, video_memory_start,
                    video_memory_end - 1);
    };
    if ((pc_.on_video_write || timing.video.write_clocks > 0) && !watching_writes_) {
        watch(UC_HOOK_MEM_WRITE);
        watching_writes_ = true;
    }
    if (timing.video.read_clocks > 0 && !watching_reads_) {
        watch(UC_HOOK_MEM_READ);
        watching_reads_ = true;
    }
}

double CpuPc::clock() const
{
    const double bus_clocks = static_cast<double>(charges_.video_word_reads) * timing.video.read_clocks +
                              static_cast<double>(charges_.video_word_writes) * timing.video.write_clocks +
                              static_cast<double>(charges_.port_accesses) * timing.port_clocks;
    return static_cast<double>(executed_) + bus_clocks * timing.instructions_a_bus_clock();
}

void CpuPc::clock_transmitter(int com_port, uint32_t bits_a_second)
{
    constexpr double bits_a_character = 10;  // start, eight data bits, stop
    transmitter_ = std::make_unique<ClockedTransmitter>(timing.instructions_a_second * bits_a_character / bits_a_second);
    clocked_com_ = com_port;
    clocked_base_ = pc_.com(com_port).base();
}

Ending CpuPc::run(uint64_t instruction_limit)
{
    watch_video_memory();
    limit_ = executed_ + instruction_limit;
    stopped_ = false;
    fill_dos_data();
    while (!stopped_) {
        // A stop in the code hook leaves the emulator's EIP holding the
        // linear address; everywhere else it holds the offset.
        FarPtr at = interrupted_ ? current_ : engine_->here();
        interrupted_ = false;
        const int line = pc_.pic.pending();
        if (line >= 0 && (engine_->flags() & interrupt_flag) && !after_sti_) {
            deliver(line, at);
            at = engine_->here();
        }
        const uc_err error = uc_emu_start(engine_->uc, at.segment * 16u + at.offset, 0xFFFFFFFF, 0, 0);
        if (error != UC_ERR_OK && !stopped_) {
            char where[40];
            std::snprintf(where, sizeof where, " at %04X:%04X", current_.segment, current_.offset);
            stop_with(uc_strerror(error) + std::string(where));
        }
    }
    check_dos_data();
    check_above_block();
    for (int n = 0; n < 256; ++n) pc_.vectors[n] = vector(n);
    return ending_;
}

void CpuPc::stop_with(const std::string& fault)
{
    if (ending_.fault.empty()) ending_.fault = fault;
    stopped_ = true;
    uc_emu_stop(engine_->uc);
}

// DOS ends the program: it closes its files and puts back the break and
// critical-error vectors (and 22h) that it saved in the prefix.
void CpuPc::end(int status)
{
    ending_.status = status;
    // What the host tier records when the program installs its handlers.
    pc_.program_handlers_installed = vector(0x24).segment == pc_.program_segment;
    pc_.close_all_files();
    restore_dos_vectors();
    engine_->jump({after_program, bios_segment});
}

void CpuPc::restore_dos_vectors()
{
    for (int i = 0; i < 12; ++i) pc_.byte_at(0, 4 * 0x22 + i) = pc_.byte_at(pc_.program_segment, psp_saved_vectors + i);
}

void CpuPc::on_code(uint64_t address)
{
    if (stopped_) {
        uc_emu_stop(engine_->uc);
        return;
    }
    const uint16_t cs = engine_->get(UC_X86_REG_CS);
    current_ = {static_cast<uint16_t>(address - cs * 16u), cs};
    if (starting_video_bios_) {
        if (video_bios_start_left_-- == 0) stop_with("the video BIOS's initialisation does not end");
        return;
    }
    if (!being_served_.empty()) check_return_from_interrupt();
    if (executed_ >= limit_) return stop_with("still running after the instruction limit");
    // A stop for an interrupt leaves this instruction for later, so it is
    // announced once, when it is first reached at this count.
    if (before_instruction && announced_ != executed_) {
        announced_ = executed_;
        guarded([&] { before_instruction(executed_, current_); });
    }
    // The instruction after sti runs before an interrupt is taken.
    if (!after_sti_ && pc_.pic.pending() >= 0 && (engine_->flags() & interrupt_flag)) {
        interrupted_ = true;
        uc_emu_stop(engine_->uc);
        return;
    }
    after_sti_ = pc_.memory[address & 0xFFFFF] == sti_opcode;
    ++executed_;
    // The timer raises IRQ 0 whatever the CPU does; the tick count steps
    // only when the CPU takes it, so code that leaves interrupts off stops
    // the clock, as on a PC.
    if (executed_ % instructions_per_tick == 0) pc_.pulse_line(timer_line);
}

// The BIOS's timer interrupt: after the day's last tick the count starts
// again at 0, and the midnight flag tells DOS that the date moves on.
void CpuPc::serve_timer()
{
    uint8_t* count = &pc_.byte_at(bios::data_segment, bios_tick_count);
    uint32_t ticks;
    std::memcpy(&ticks, count, sizeof ticks);
    if (++ticks == bios::ticks_a_day) {
        ticks = 0;
        pc_.byte_at(bios::data_segment, bios_midnight_flag) = 1;
    }
    std::memcpy(count, &ticks, sizeof ticks);
    pc_.pic.command(pic::end_of_interrupt);
    pc_.raise_pending_interrupts();
}

void CpuPc::deliver(int line, FarPtr interrupted)
{
    const uint8_t number = pc_.pic.acknowledge(line);
    InterruptedCode code{interrupted, engine_->get(UC_X86_REG_SS), engine_->get(UC_X86_REG_SP), engine_->flags(), {}};
    for (size_t i = 0; i < std::size(registers); ++i) code.registers[i] = engine_->get(registers[i]);
    being_served_.push_back(code);
    if (line != timer_line)
        ending_.deliveries.push_back({executed_, number, vector(number), code.registers[0], code.registers[3]});
    vector_to(number, interrupted);
}

// Back at the instruction that a hardware interrupt came before, with the
// stack as it was: whatever ran between, the interrupted code must find its
// registers and flags as it left them.
void CpuPc::check_return_from_interrupt()
{
    static constexpr const char* names[] = {"AX", "BX", "CX", "DX", "SI", "DI", "BP", "DS", "ES"};
    static_assert(std::size(names) == std::size(registers));
    const InterruptedCode& code = being_served_.back();
    if (!(current_ == code.at) || engine_->get(UC_X86_REG_SS) != code.ss || engine_->get(UC_X86_REG_SP) != code.sp)
        return;
    being_served_.pop_back();
    for (size_t i = 0; i < std::size(registers); ++i)
        if (engine_->get(registers[i]) != code.registers[i])
            return stop_with(std::string("an interrupt handler changed the interrupted code's ") + names[i]);
    if (engine_->flags() != code.flags) stop_with("an interrupt handler changed the interrupted code's flags");
}

// What the CPU does for an interrupt in real mode: flags, CS and IP on the
// stack, interrupts and single-step off, on to the vector.
void CpuPc::vector_to(uint8_t number, FarPtr return_to)
{
    const uint16_t ss = engine_->get(UC_X86_REG_SS);
    uint16_t sp = engine_->get(UC_X86_REG_SP);
    const uint32_t flags = engine_->flags();
    for (uint16_t word : {static_cast<uint16_t>(flags), return_to.segment, return_to.offset}) {
        sp -= 2;
        pc_.byte_at(ss, sp) = word & 0xFF;
        pc_.byte_at(ss, sp + 1) = word >> 8;
    }
    engine_->set(UC_X86_REG_SP, sp);
    engine_->set_flags(flags & ~(interrupt_flag | trap_flag));
    engine_->jump(vector(number));
}

void CpuPc::on_interrupt(uint32_t number)
{
    guarded([&] {
        const FarPtr at = engine_->here();
        if (number == service_trap && at.segment == bios_segment)
            return service((engine_->stack_word(frame_stub_return) - stubs) / 4 - 1);
        if (number == critical_error_trap && at.segment == bios_segment) return finish_critical_error();
        if (number == break_trap && at.segment == bios_segment) return finish_break();
        if ((number == after_program_trap || number == video_bios_started_trap) && at.segment == bios_segment) {
            stopped_ = true;
            uc_emu_stop(engine_->uc);
            return;
        }
        if (number < 8) {
            char where[48];
            std::snprintf(where, sizeof where, "CPU exception %u at %04X:%04X", number, at.segment, at.offset);
            return stop_with(where);
        }
        vector_to(static_cast<uint8_t>(number), at);
    });
}

// An in or out of a word or dword reaches the ports from this one up, a
// byte each; the bus charges one access for the instruction.
uint32_t CpuPc::on_in(uint16_t port, int size)
{
    ++charges_.port_accesses;
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<uint32_t>(port_in(static_cast<uint16_t>(port + i))) << 8 * i;
    return value;
}

void CpuPc::on_out(uint16_t port, int size, uint32_t value)
{
    ++charges_.port_accesses;
    for (int i = 0; i < size; ++i) port_out(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> 8 * i));
}

// The video card's ports are the tier's; the others the simulated PC's.
uint8_t CpuPc::port_in(uint16_t port)
{
    if (VideoCard::answers(port)) return video_card_.in(port);
    uint8_t value = 0xFF;
    guarded([&] {
        for (int n = 1; n <= 4; ++n) {
            const sim::Uart& uart = pc_.com(n);
            const bool holds_byte = (uart.lsr & uart::data_ready) && !(uart.lcr & uart::divisor_latch_access);
            if (port == uart.base() + uart::data && holds_byte) ending_.bytes_taken.push_back({executed_, port, uart.rbr, current_});
        }
        value = pc_.in8(port);
        if (transmitter_ && port == clocked_base_ + uart::line_status) value &= ~transmitter_->busy_bits(clock());
        if (on_port_access) on_port_access({sim::Access::in, port, value}, current_);
    });
    return value;
}

void CpuPc::port_out(uint16_t port, uint8_t value)
{
    if (VideoCard::answers(port)) return video_card_.out(port, value);
    guarded([&] {
        const bool holds =
            transmitter_ && port == clocked_base_ + uart::data && !(pc_.com(clocked_com_).lcr & uart::divisor_latch_access);
        pc_.out8(port, value);
        if (holds) transmitter_->hold(clock());
        if (on_port_access) on_port_access({sim::Access::out, port, value}, current_);
    });
}

// A byte or a word is one word on the bus, a dword two. What the program
// writes there reaches the simulated PC's watcher; the BIOS's moves do not.
void CpuPc::on_video_access(bool write, uint32_t address, int size, uint64_t value)
{
    const uint64_t words = size > 2 ? size / 2 : 1;
    (write ? charges_.video_word_writes : charges_.video_word_reads) += words;
    if (!write || runs_in_bios(current_)) return;
    guarded([&] {
        for (int i = 0; i < size; ++i) pc_.program_wrote(address + i, static_cast<uint8_t>(value >> 8 * i));
    });
}

void CpuPc::service(uint8_t number)
{
    switch (number) {
    case sim::Pic8259::first_vector + timer_line: return serve_timer();
    case 0x20: return end(0);
    case 0x21: return dos_service();
    case 0x23:  // DOS's own break handler ends the program
        ending_.by_break = true;
        return end(0);
    default:
        if (number >= sim::Pic8259::first_vector && number < sim::Pic8259::first_vector + 8) {
            // The BIOS's handler of a line nobody else serves: it acknowledges the 8259.
            ++pc_.previous_handler_calls;
            pc_.pic.command(pic::end_of_interrupt);
            pc_.raise_pending_interrupts();
            return;
        }
        stop_with("unexpected call of interrupt " + std::to_string(number));
    }
}

std::map<std::string, uint16_t> read_symbols(const std::string& symbols_path)
{
    // nm's lines, "00001234 t name(arguments) [clone .isra.0]", give a function's address.
    std::ifstream listing(symbols_path);
    if (!listing) throw std::runtime_error("cannot read " + symbols_path);
    std::map<std::string, uint16_t> symbols;
    std::string address, type, rest;
    while (listing >> address >> type && std::getline(listing, rest)) {
        if (type != "t" && type != "T") continue;
        const std::string name = rest.substr(1, rest.find_first_of("( ", 1) - 1);
        symbols.emplace(name, static_cast<uint16_t>(std::stoul(address, nullptr, 16)));
    }
    return symbols;
}

}  // namespace machine_code
