// The BIOS video and DOS services the programs call, answered from the
// registers with the simulated PC's screen, files, console, keys and clock.
#include <string>

#include "tests/machine_code/engine.h"

namespace machine_code {

namespace {

constexpr uint16_t device_information_console_in = 0x80D1, device_information_console_out = 0x80D2,
                   device_information_device = 0x80C4, device_information_file = 0x0002;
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
static void set_caller_carry(sim::Machine& pc, const CpuPc::Engine& cpu, bool carry)
{
    uint8_t& low_flags = pc.byte_at(cpu.get(UC_X86_REG_SS), cpu.get(UC_X86_REG_SP) + 4);
    low_flags = carry ? (low_flags | carry_flag) : (low_flags & ~carry_flag);
}

void CpuPc::video_service()
{
    Engine& cpu = *engine_;
    const uint16_t bx = cpu.get(UC_X86_REG_BX), cx = cpu.get(UC_X86_REG_CX), dx = cpu.get(UC_X86_REG_DX);
    switch (cpu.ah()) {
    case 0x02: return pc_.set_page_cursor(bx >> 8, dx >> 8, dx & 0xFF);
    case 0x06:
        if (cpu.al() != 1 || cx != 0) return stop_with("a scroll the BIOS model does not know");
        return pc_.scroll_up((dx >> 8) + 1, (dx & 0xFF) + 1, bx >> 8);
    default: stop_with("unexpected video call AH=" + std::to_string(cpu.ah()));
    }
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
                   dx = cpu.get(UC_X86_REG_DX), ds = cpu.get(UC_X86_REG_DS);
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
        cpu.set(UC_X86_REG_ES, handler.segment);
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
        return set_caller_carry(pc_, cpu, false);
    case 0x3F: return file_call(pc_.read(bx, buffer, cx), false);
    case 0x40:
        if (bx != 1) return stop_with("a write to a handle other than standard output");
        pc_.write_stdout(buffer, cx);
        cpu.set(UC_X86_REG_AX, cx);
        return set_caller_carry(pc_, cpu, false);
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
    if (handle == 0 && !pc_.stdin_redirected) information = device_information_console_in;
    if (handle == 1 && !pc_.stdout_redirected) information = device_information_console_out;
    engine_->set(UC_X86_REG_DX, information);
    engine_->set(UC_X86_REG_AX, information);
    set_caller_carry(pc_, *engine_, false);
}

void CpuPc::answer_call(const dos::Result& result)
{
    engine_->set(UC_X86_REG_AX, result.failed() ? result.error : result.value);
    set_caller_carry(pc_, *engine_, result.failed());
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
void CpuPc::file_call(const dos::Result& result, bool is_open)
{
    if (!pc_.critical_error) return answer_call(result);
    const sim::CriticalError error = *pc_.critical_error;
    pc_.critical_error.reset();
    suspend();
    suspended_->result = result;
    suspended_->is_open = is_open;
    suspended_->allows_only_ending = error.allows_only_ending;
    suspended_->allowed = answers_allowed(pc_, error);
    engine_->set(UC_X86_REG_AX, suspended_->allowed << 8 | drive_c);
    engine_->set(UC_X86_REG_DI, 0xA500 | error.fault);
    vector_to(0x24, {after_critical_error, bios_segment});
}

void CpuPc::suspend()
{
    suspended_ = std::make_unique<SuspendedCall>();
    for (size_t i = 0; i < std::size(registers); ++i) suspended_->saved[i] = engine_->get(registers[i]);
}

void CpuPc::resume()
{
    for (size_t i = 0; i < std::size(registers); ++i) engine_->set(registers[i], suspended_->saved[i]);
}

// What DOS makes of the handler's answer: an answer it does not allow, or
// any answer to a fault that allows only ending, ends the program.
void CpuPc::finish_critical_error()
{
    const uint8_t answer = engine_->al();
    resume();
    const SuspendedCall call = *suspended_;
    suspended_.reset();
    const bool modern = pc_.dos_version.at_least(3, 10);
    if (call.allows_only_ending && modern) return end_on_critical_error();
    if (answer == answer_retry) return dos_service();
    if (answer == answer_fail && (call.allowed & allows_fail)) return answer_call(call.result);
    if (answer == answer_ignore && (!modern || (call.allowed & allows_ignore))) {
        // The call goes on as if nothing had happened: an open finds no
        // file, a read reads nothing.
        return answer_call(call.is_open ? dos::Result{0, dos::error::file_not_found} : dos::Result{0, dos::error::none});
    }
    end_on_critical_error();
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
