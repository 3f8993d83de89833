// DOS services through int 21h.
#include "pc/dos_services.h"

#include "pc/dos/handlers.h"
#include "pc/ports.h"

namespace dos {
namespace {

struct Registers {
    uint16_t ax;
    uint16_t bx = 0;
    uint16_t cx = 0;
    uint16_t dx = 0;
};

// Calls DOS with the registers given and leaves its answer in them;
// true when DOS set the carry flag. DS is already the program's segment.
bool call(Registers& r)
{
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(carry)
                 :
                 : "memory");
    return carry;
}


// A file call that may meet a disk fault. A fault that the critical-error
// handler recorded during the call makes it fail, whatever DOS answered:
// DOS before 3.10 can only be told to ignore the fault.
Result file_call(Registers& r)
{
    critical_error_fault = disk_fault::none;
    bool carry = call(r);
    // What DOS gave back (a handle, say) stays the caller's to release.
    if (critical_error_fault != disk_fault::none) return {carry ? uint16_t(0) : r.ax, error::critical_fail};
    if (carry) return {0, r.ax};
    return {r.ax, error::none};
}

constexpr uint16_t ioctl_is_device = 0x80;
constexpr uint16_t ioctl_console_input = 0x01;
constexpr uint16_t ioctl_console_output = 0x02;

// The device information word of a handle, or 0 (a file) when DOS gives none.
uint16_t device_information(Handle handle)
{
    Registers r{0x4400, handle};
    return call(r) ? 0 : r.dx;
}

// True when the handle is the console device itself, not a file or another device.
bool is_console(Handle handle, uint16_t console_bit)
{
    const uint16_t information = device_information(handle);
    return (information & ioctl_is_device) && (information & console_bit);
}

}  // namespace

Version version()
{
    Registers r{0x3000};
    call(r);
    return {uint8_t(r.ax), uint8_t(r.ax >> 8)};
}

// In a .COM program DS is the segment of the program segment prefix.
const char* command_tail() { return reinterpret_cast<const char*>(0x81); }

uint16_t code_segment()
{
    uint16_t segment;
    asm("mov %%cs, %0" : "=r"(segment));
    return segment;
}

Result open_for_reading(const char* zero_terminated_name)
{
    Registers r{0x3D00, 0, 0, near_address(zero_terminated_name)};
    return file_call(r);
}

Result read(Handle handle, char* buffer, uint16_t count)
{
    Registers r{0x3F00, handle, count, near_address(buffer)};
    return file_call(r);
}

void close(Handle handle)
{
    Registers r{0x3E00, handle};
    call(r);
}

uint16_t take_disk_fault()
{
    uint16_t fault = critical_error_fault;
    critical_error_fault = disk_fault::none;
    return fault;
}

bool drive_exists(char letter)
{
    uint8_t number = uint8_t((letter | 0x20) - 'a' + 1);  // A is 1
    if (number < 1 || number > 26) return false;
    critical_error_fault = disk_fault::none;
    Registers r{0x3600, 0, 0, number};
    call(r);
    // A fault (an empty floppy drive, say) comes from a drive that exists.
    if (take_disk_fault() != disk_fault::none) return true;
    return r.ax != 0xFFFF;
}

bool is_device(Handle handle) { return device_information(handle) & ioctl_is_device; }

bool stdout_is_console() { return is_console(1, ioctl_console_output); }

bool stdin_is_console() { return is_console(0, ioctl_console_input); }

void write_stdout(const char* chars, uint16_t count)
{
    Registers r{0x4000, 1, count, near_address(chars)};
    call(r);
}

void wait_for_fresh_key()
{
    // Flush the keyboard buffer, then read a key without echo and without
    // the break check.
    Registers r{0x0C07};
    call(r);
    // An extended key comes as a zero and then its scan code: take that too,
    // or it would be left for the next program to read.
    if (uint8_t(r.ax) == 0) {
        r = {0x0700};
        call(r);
    }
}

Time get_time()
{
    Registers r{0x2C00};
    call(r);
    return {uint8_t(r.cx >> 8), uint8_t(r.cx), uint8_t(r.dx >> 8), uint8_t(r.dx)};
}

bool set_time(Time time)
{
    Registers r{0x2D00, 0, uint16_t(time.hours << 8 | time.minutes),
                uint16_t(time.seconds << 8 | time.hundredths)};
    call(r);
    return uint8_t(r.ax) == 0;
}

void install_program_handlers()
{
    // "Fail" as an answer to a critical error came with DOS 3.10.
    critical_error_may_fail = version().at_least(3, 10);
    set_vector(0x23, handler_address(break_handler));
    set_vector(0x24, handler_address(critical_error_handler));
}

void end_program(uint8_t status)
{
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | status)));
    __builtin_unreachable();
}

void refuse_to_start(const char* dollar_terminated_message)
{
    // Both calls are as old as DOS itself; int 20h needs CS at the program
    // segment prefix, which a .COM program has.
    asm volatile("int $0x21\n\t"
                 "int $0x20"
                 :
                 : "a"(uint16_t(0x0900)), "d"(near_address(dollar_terminated_message))
                 : "memory");
    __builtin_unreachable();
}

}  // namespace dos
