#pragma once
// The inside of the machine-code tier's CPU, shared by its files: the
// emulator's registers, the BIOS segment's stubs and DOS's answers.
#include <unicorn/unicorn.h>

#include <iterator>

#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

constexpr uint16_t bios_segment = 0xF000;
// Every vector of a fresh simulated PC leads to a stub of four bytes here:
// sti, then a near call of the service code, which runs as the BIOS and DOS
// do, on segments of their own: it saves the caller's DS and ES, loads DOS's
// data segment into both, answers in int F0h (the service trap), puts the
// caller's back, drops the call's return and returns with iret. Interrupts
// are on all the while, so a hardware interrupt can arrive with DS and ES
// foreign to its handler.
constexpr uint16_t stubs = 0xE000;
constexpr uint16_t service_code = 0xD00C, service_epilogue = 0xD01A, dos_data_word = 0xD020;
constexpr uint8_t service_trap = 0xF0;
// What the service code has on the stack when its trap is answered: the
// caller's ES and DS, the return into the vector's stub, then the frame of
// the caller's interrupt (IP, CS, flags).
constexpr uint16_t frame_es = 0, frame_ds = 2, frame_stub_return = 4, frame_flags = 10;
// DOS's data: from this segment up to the program segment prefix. The
// program has no business there.
constexpr uint16_t dos_data_segment = 0x0800;
// DOS's own stack, at the start of its data segment: DOS calls the
// critical-error handler on it (SS is DOS's data segment), and what the
// handler pushes there is no write into DOS's data.
constexpr uint16_t dos_stack_top = 0x0200;
// Where DOS goes on once the program's critical-error or break handler
// returns: int F1h or F2h, then the service code's way back to the program.
constexpr uint16_t after_critical_error = 0xD000, after_break = 0xD004;
constexpr uint8_t critical_error_trap = 0xF1, break_trap = 0xF2;
// Where the machine goes once DOS has ended the program: interrupts on, a
// boundary for whatever the program's last settings raised to reach its
// handler, then int F3h, which ends the run.
constexpr uint16_t after_program = 0xD008;
constexpr uint8_t after_program_trap = 0xF3;
// Where the video BIOS's initialisation returns to: int F4h ends it.
constexpr uint16_t after_video_bios_start = 0xD022;
constexpr uint8_t video_bios_started_trap = 0xF4;

// The VGA BIOS: Debian's LGPL one for the plain VGA card (package vgabios,
// which scripts/ensure-requirements installs), its segment, and where a PC's BIOS calls its initialisation.
constexpr char video_bios_rom[] = "/usr/share/vgabios/vgabios.bin";
constexpr uint16_t video_bios_segment = 0xC000, video_bios_entry = 0x0003;
constexpr uint32_t video_memory_start = 0xA0000, video_memory_end = 0xC0000;
// The video BIOS's fields in its data area that a test arranges: from the
// mode to the CRTC's port, and the rows with the character height.
constexpr uint16_t video_state_end = 0x67, ega_state_end = 0x87;
// Code there is the BIOS's and DOS's, not the program's.
inline bool runs_in_bios(FarPtr at) { return at.segment == bios_segment || at.segment == video_bios_segment; }

// What a program that ran before left in memory and registers.
constexpr uint8_t left_behind = 0xA5;

constexpr uint32_t direction_flag = 0x0400, interrupt_flag = 0x0200, trap_flag = 0x0100, carry_flag = 0x0001;
constexpr uint8_t sti_opcode = 0xFB;

// The program segment prefix: where DOS keeps the vectors it puts back.
constexpr uint16_t psp_memory_top = 0x02, psp_saved_vectors = 0x0A;  // 22h, 23h, 24h in turn

// The critical-error handler's answers, and what DOS 3.10+ says it allows.
constexpr uint8_t answer_ignore = 0, answer_retry = 1, answer_end = 2, answer_fail = 3;
constexpr uint8_t allows_fail = 0x08, allows_retry = 0x10, allows_ignore = 0x20;

inline constexpr int registers[] = {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX, UC_X86_REG_SI,
                         UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_DS, UC_X86_REG_ES};

struct CpuPc::Engine {
    uc_engine* uc = nullptr;

    uint16_t get(int reg) const
    {
        uint16_t value = 0;
        uc_reg_read(uc, reg, &value);
        return value;
    }
    void set(int reg, uint16_t value) { uc_reg_write(uc, reg, &value); }
    uint32_t flags() const
    {
        uint32_t value = 0;
        uc_reg_read(uc, UC_X86_REG_EFLAGS, &value);
        return value;
    }
    void set_flags(uint32_t value) { uc_reg_write(uc, UC_X86_REG_EFLAGS, &value); }
    uint8_t ah() const { return get(UC_X86_REG_AX) >> 8; }
    uint8_t al() const { return get(UC_X86_REG_AX) & 0xFF; }
    FarPtr here() const { return {get(UC_X86_REG_IP), get(UC_X86_REG_CS)}; }
    // The word at SS:SP+offset.
    uint16_t stack_word(uint16_t offset) const
    {
        uint16_t value = 0;
        uc_mem_read(uc, stack_address(offset), &value, sizeof value);
        return value;
    }
    void set_stack_word(uint16_t offset, uint16_t value) { uc_mem_write(uc, stack_address(offset), &value, sizeof value); }
    uint32_t stack_address(uint16_t offset) const
    {
        return (get(UC_X86_REG_SS) * 16u + static_cast<uint16_t>(get(UC_X86_REG_SP) + offset)) & 0xFFFFF;
    }
    void jump(FarPtr to)
    {
        set(UC_X86_REG_CS, to.segment);
        uint32_t ip = to.offset;
        uc_reg_write(uc, UC_X86_REG_EIP, &ip);
    }
};

// A DOS call that waits for one of the program's handlers: its registers
// and stack as the program gave them, and what DOS will answer.
struct CpuPc::SuspendedCall {
    uint16_t saved[std::size(registers)];
    uint16_t ss, sp;
    dos::Result result{};
    bool is_open = false;
    uint8_t allowed = 0;  // the answers DOS offered
};


}  // namespace machine_code
