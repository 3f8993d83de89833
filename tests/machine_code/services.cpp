// The DOS services the programs call, answered from the registers with the
// simulated PC's files, console, keys and clock.
#include <string>

#include "tests/machine_code/engine.h"

namespace machine_code {

namespace {

// CON, on whichever handle it stands, has both console bits: input and output.
constexpr uint16_t device_information_console = 0x80D3, device_information_device = 0x80C4,
                   device_information_file = 0x0002;
constexpr uint8_t drive_c = 2;

// The text at segment:offset up to its terminator (a zero byte, or DOS's "$").
std::string text_until(sim::Machine& pc, uint16_t segment, uint16_t offset, char terminator)
{
    std::string text;
    for (uint16_t at = offset; pc.byte_at(segment, at) != terminator; ++at)
        text += static_cast<char>(pc.byte_at(segment, at));
    return text;
}

}  // namespace

// The caller's flags lie on the stack under its return address, as the
// interrupt left them; DOS answers in their carry flag.
static void set_caller_carry(CpuPc::Engine& cpu, bool carry)
{
    const uint16_t flags = cpu.stack_word(frame_flags);
    cpu.set_stack_word(frame_flags, carry ? (flags | carry_flag) : (flags & ~carry_flag));
}

void CpuPc::dos_service()
{
    Engine& cpu = *engine_;
    if (pc_.break_typed) {
        // DOS finds the Ctrl-C or Ctrl-Break on its way in and calls the
        // program's break handler; when that returns, the call goes ahead.
        pc_.break_typed = false;
        suspend();
        return vector_to(0x23, {after_break, bios_segment});
    }
    const uint16_t ax = cpu.get(UC_X86_REG_AX), bx = cpu.get(UC_X86_REG_BX), cx = cpu.get(UC_X86_REG_CX),
                   dx = cpu.get(UC_X86_REG_DX), ds = cpu.stack_word(frame_ds);
    char* buffer = reinterpret_cast<char*>(&pc_.byte_at(ds, dx));
    switch (cpu.ah()) {
    case 0x07: return take_key();
    case 0x09: {
        const std::string text = text_until(pc_, ds, dx, '$');
        pc_.write_stdout(text.data(), static_cast<uint16_t>(text.size()));
        return;
    }
    case 0x0C:
        pc_.flush_keys();
        if (cpu.al() != 0x07) return stop_with("unexpected key function after the flush");
        return take_key();
    case 0x25:
        pc_.byte_at(0, 4 * cpu.al()) = dx & 0xFF;
        pc_.byte_at(0, 4 * cpu.al() + 1) = dx >> 8;
        pc_.byte_at(0, 4 * cpu.al() + 2) = ds & 0xFF;
        pc_.byte_at(0, 4 * cpu.al() + 3) = ds >> 8;
        return;
    case 0x35: {
        const FarPtr handler = vector(cpu.al());
        cpu.set(UC_X86_REG_BX, handler.offset);
        cpu.set_stack_word(frame_es, handler.segment);
        return;
    }
    case 0x2C: {
        const dos::Time t = pc_.read_clock();
        cpu.set(UC_X86_REG_CX, t.hours << 8 | t.minutes);
        cpu.set(UC_X86_REG_DX, t.seconds << 8 | t.hundredths);
        return;
    }
    case 0x2D: {
        const dos::Time t{static_cast<uint8_t>(cx >> 8), static_cast<uint8_t>(cx), static_cast<uint8_t>(dx >> 8),
                          static_cast<uint8_t>(dx)};
        cpu.set(UC_X86_REG_AX, (ax & 0xFF00) | (pc_.set_clock(t) ? 0x00 : 0xFF));
        return;
    }
    case 0x30:
        cpu.set(UC_X86_REG_AX, pc_.dos_version.minor << 8 | pc_.dos_version.major);
        cpu.set(UC_X86_REG_BX, 0);
        cpu.set(UC_X86_REG_CX, 0);
        return;
    case 0x36: {
        const uint8_t drive = dx & 0xFF;
        const bool exists = pc_.drive_exists(static_cast<char>('A' + (drive ? drive - 1 : drive_c)));
        cpu.set(UC_X86_REG_AX, exists ? 1 : 0xFFFF);
        return;
    }
    case 0x3D: return file_call(pc_.open(text_until(pc_, ds, dx, 0).c_str()), true);
    case 0x3E:
        pc_.close(bx);
        return set_caller_carry(cpu, false);
    case 0x3F: return file_call(pc_.read(bx, buffer, cx), false);
    case 0x40:
        if (bx != 1) return stop_with("a write to a handle other than standard output");
        pc_.write_stdout(buffer, cx);
        cpu.set(UC_X86_REG_AX, cx);
        return set_caller_carry(cpu, false);
    case 0x44: return device_information(bx);
    case 0x4C: return end(ax & 0xFF);
    default: stop_with("unexpected DOS call AH=" + std::to_string(cpu.ah()));
    }
}

void CpuPc::take_key()
{
    pc_.key_wait_happened = true;
    const int key = pc_.take_key();
    if (key < 0) return stop_with("waits for a key that nobody types");
    engine_->set(UC_X86_REG_AX, (engine_->get(UC_X86_REG_AX) & 0xFF00) | key);
}

void CpuPc::device_information(uint16_t handle)
{
    uint16_t information = pc_.is_device(handle) ? device_information_device : device_information_file;
    const bool console = handle == 0 ? !pc_.stdin_redirected : handle == 1 && !pc_.stdout_redirected;
    if (console) information = device_information_console;
    engine_->set(UC_X86_REG_DX, information);
    engine_->set(UC_X86_REG_AX, information);
    set_caller_carry(*engine_, false);
}

void CpuPc::answer_call(const dos::Result& result)
{
    engine_->set(UC_X86_REG_AX, result.failed() ? result.error : result.value);
    set_caller_carry(*engine_, result.failed());
}

// The answers DOS 3.10+ offers for a disk fault; older ones say nothing.
static uint8_t answers_allowed(const sim::Machine& pc, const sim::CriticalError& error)
{
    if (!pc.dos_version.at_least(3, 10)) return 0;
    if (error.allows_only_ending) return allows_retry;
    return allows_retry | (error.allows_fail ? allows_fail : 0) | (error.allows_ignore ? allows_ignore : 0);
}

// A disk fault goes to the program's critical-error handler before DOS
// answers the call: AH says which answers DOS 3.10+ allows, the low byte of
// DI holds the fault (its high byte means nothing, so it is not zero here).
// DS and ES are DOS's own, as the service code left them, and so is the
// stack: DOS calls the handler on its own. DOS puts the caller's registers
// and stack back once it has the answer. The fault lasts as the simulated
// PC's file says: a retry does the call again, which may meet it again.
void CpuPc::file_call(const dos::Result& result, bool is_open)
{
    if (!pc_.critical_error) return answer_call(result);
    const sim::CriticalError error = *pc_.critical_error;
    pc_.critical_error.reset();
    suspend();
    suspended_->result = result;
    suspended_->is_open = is_open;
    suspended_->allowed = answers_allowed(pc_, error);
    engine_->set(UC_X86_REG_AX, suspended_->allowed << 8 | drive_c);
    engine_->set(UC_X86_REG_DI, 0xA500 | error.fault);
    engine_->set(UC_X86_REG_SS, dos_data_segment);
    engine_->set(UC_X86_REG_SP, dos_stack_top);
    vector_to(0x24, {after_critical_error, bios_segment});
}

void CpuPc::suspend()
{
    suspended_ = std::make_unique<SuspendedCall>();
    for (size_t i = 0; i < std::size(registers); ++i) suspended_->saved[i] = engine_->get(registers[i]);
    suspended_->ss = engine_->get(UC_X86_REG_SS);
    suspended_->sp = engine_->get(UC_X86_REG_SP);
}

void CpuPc::resume()
{
    for (size_t i = 0; i < std::size(registers); ++i) engine_->set(registers[i], suspended_->saved[i]);
    engine_->set(UC_X86_REG_SS, suspended_->ss);
    engine_->set(UC_X86_REG_SP, suspended_->sp);
}

// What DOS does on the handler's answer. From 3.10 on, an answer it does
// not allow becomes the next harsher one: an ignore or a retry a fail, a
// fail the end of the program. An older DOS retries on 1, ends the program
// on 2 and goes on as for an ignore on anything else (DOS 2's kernel looks
// at nothing more), so there a fail is an ignore.
static uint8_t action_on(uint8_t answer, uint8_t allowed, bool modern)
{
    if (!modern) return answer == answer_retry || answer == answer_end ? answer : answer_ignore;
    if (answer == answer_ignore && !(allowed & allows_ignore)) answer = answer_fail;
    if (answer == answer_retry && !(allowed & allows_retry)) answer = answer_fail;
    if (answer == answer_fail && !(allowed & allows_fail)) answer = answer_end;
    return answer;
}

void CpuPc::finish_critical_error()
{
    const uint8_t answer = engine_->al();
    resume();
    const SuspendedCall call = *suspended_;
    suspended_.reset();
    switch (action_on(answer, call.allowed, pc_.dos_version.at_least(3, 10))) {
    case answer_retry: return dos_service();
    case answer_fail: return answer_call(call.result);
    case answer_ignore:
        // The call goes on as if nothing had happened: an open finds no
        // file, a read reads nothing.
        return answer_call(call.is_open ? dos::Result{0, dos::error::file_not_found} : dos::Result{0, dos::error::none});
    default: return end_on_critical_error();
    }
}

void CpuPc::end_on_critical_error()
{
    ending_.by_critical_error = true;
    end(0);
}

void CpuPc::finish_break()
{
    resume();
    suspended_.reset();
    dos_service();
}

}  // namespace machine_code
