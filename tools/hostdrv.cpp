// HOSTDRV port [/COUNT]: the host's own interrupt-driven driver for a COM
// port, for tests of a program that borrows the port and must give it back.
//
// HOSTDRV port installs the driver and stays resident: its handler takes the
// port's interrupt vector, OUT2 is set beside the other modem-control lines,
// the port's line is unmasked at the 8259, and the UART's received-data and
// transmit-ready interrupts are enabled. Enabling the transmit-ready
// interrupt while the holding register is empty raises one; the driver never
// sends, so it gets another only when the interrupt enable register is
// written with that bit again. Its count of them therefore says how many such
// writes reached the driver: the first is its own install.
//
// HOSTDRV port /COUNT finds the resident driver through the port's vector and
// writes what it has counted:
//     transmit-ready interrupts: n
//     received bytes: n
// Exit status: 0 done, 1 bad command line, 2 no driver of the port resident.
#include "pc/com_ports.h"
#include "pc/dos_services.h"
#include "pc/dos/handlers.h"
#include "pc/far.h"
#include "pc/pic_registers.h"
#include "pc/ports.h"
#include "pc/program.h"
#include "pc/text.h"
#include "pc/uart_registers.h"
#include "tools/decimal.h"
#include "tools/modem_line.h"

using namespace modem_line;

extern "C" {
// hostdrv.S
void host_port_interrupt();
extern uint16_t host_uart_base;
extern uint16_t host_transmit_ready_interrupts;
extern uint16_t host_received_bytes;
// The end of the image and its data, from the linker script.
extern char __bss_end[];
}

namespace {

constexpr char signature[] = "HOSTDRV resident";
constexpr dos::Handle standard_handles = 5;  // input, output, error, AUX, PRN
constexpr uint16_t environment_segment = 0x2C;  // in our program segment prefix

bool is(Word word, TextView text)
{
    return word.length == text.length && __builtin_memcmp(word.chars, text.chars, text.length) == 0;
}

// DOS closes no file of a program that stays resident, and a redirected
// output would stay open with it; the environment is of no use to the driver.
[[noreturn]] void stay_resident()
{
    for (dos::Handle handle = 0; handle < standard_handles; ++handle) dos::close(handle);
    uint16_t function = 0x4900;
    asm volatile("pushw %%es\n\t"
                 "mov %%bx, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es"
                 : "+a"(function)
                 : "b"(far_read16(dos::code_segment(), environment_segment))
                 : "cc", "memory");
    const uint16_t paragraphs = (near_address(__bss_end) + 15) / 16;
    asm volatile("int $0x21" : : "a"(uint16_t(0x3100)), "d"(paragraphs));
    __builtin_unreachable();
}

// As a driver sets up, with interrupts held off: the handler first, then the
// UART's interrupt output and the 8259, the interrupt causes last.
[[noreturn]] void install(const ComPort& port)
{
    host_uart_base = port.base;
    disable_interrupts();
    set_vector(port.vector, handler_address(host_port_interrupt));
    out8(port.base + uart::modem_control, in8(port.base + uart::modem_control) | uart::out2);
    out8(pic::mask, in8(pic::mask) & ~(1 << port.irq));
    out8(port.base + uart::interrupt_enable, uart::received_data_interrupt | uart::holding_empty_interrupt);
    enable_interrupts();
    const TextView installed = "installed\r\n";
    dos::write_stdout(installed.chars, installed.length);
    stay_resident();
}

// The resident copy's data lies at the offsets ours has.
uint16_t resident_word(uint16_t segment, const uint16_t& ours) { return far_read16(segment, near_address(&ours)); }

bool driver_resident_at(FarPtr vector, const ComPort& port)
{
    if (vector.offset != handler_address(host_port_interrupt).offset) return false;
    for (uint16_t i = 0; i < sizeof signature; ++i)
        if (far_read8(vector.segment, near_address(signature + i)) != signature[i]) return false;
    return resident_word(vector.segment, host_uart_base) == port.base;
}

template <uint16_t N>
void append_count(Text<N>& text, TextView label, uint16_t count)
{
    text.append(label.chars, label.length);
    append_number(text, count, 1);
}

[[noreturn]] void report(const ComPort& port)
{
    const FarPtr vector = get_vector(port.vector);
    if (!driver_resident_at(vector, port)) finish("no driver of the port resident", 2);
    Text<64> counts;
    append_count(counts, "transmit-ready interrupts: ", resident_word(vector.segment, host_transmit_ready_interrupts));
    counts.append("\r\n", 2);
    append_count(counts, "received bytes: ", resident_word(vector.segment, host_received_bytes));
    counts.append('\0');
    finish(counts.chars, 0);
}

}  // namespace

void program_main()
{
    const char* tail = dos::command_tail();
    const ComPort* port = take_port(tail);
    const Word mode = next_word(tail);
    if (port && mode.length == 0) install(*port);
    if (port && is(mode, "/COUNT") && next_word(tail).length == 0) report(*port);
    finish("usage: HOSTDRV port [/COUNT]", 1);
}
