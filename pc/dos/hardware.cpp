// Interrupt vectors, the handlers' data and the BIOS, for real mode.
//
// The compiler assumes ES = DS (it uses string instructions on its own data),
// so every block that loads ES puts it back before it ends. Offsets go through
// SI, DI or BX and are addressed in 16 bits, so the upper halves of those
// registers do not matter.
#include <stddef.h>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/dos/handlers.h"
#include "pc/port_guard.h"
#include "pc/ports.h"
#include "pc/receive_handler.h"

// The vector table at 0000:0000 is read and written in place, not through
// DOS's functions 35h and 25h: int 21h enables interrupts, and the serial
// kit's hand-over must not be interrupted.
FarPtr get_vector(uint8_t number)
{
    FarPtr vector;
    asm volatile(
        "pushw %%es\n\t"
        "xor %%ax, %%ax\n\t"
        "mov %%ax, %%es\n\t"
        "movw %%es:(%%bx), %%ax\n\t"
        "movw %%es:2(%%bx), %%dx\n\t"
        "popw %%es"
        : "=&a"(vector.offset), "=d"(vector.segment)
        : "b"(uint16_t(number * 4))
        : "memory");
    return vector;
}

// Both words of the entry change with interrupts held off, so that no
// interrupt can find it half written.
void set_vector(uint8_t number, FarPtr handler)
{
    asm volatile(
        "pushw %%es\n\t"
        "pushfw\n\t"
        "cli\n\t"
        "xor %%ax, %%ax\n\t"
        "mov %%ax, %%es\n\t"
        "movw %%dx, %%es:(%%bx)\n\t"
        "movw %%cx, %%es:2(%%bx)\n\t"
        "popfw\n\t"
        "popw %%es"
        :
        : "b"(uint16_t(number * 4)), "d"(handler.offset), "c"(handler.segment)
        : "ax", "memory");
}

FarPtr prepare_receive_handler(uint16_t uart_base, FarPtr previous)
{
    receive_uart_base = uart_base;
    receive_previous = previous;
    return handler_address(receive_handler);
}

// handlers.S reads the guard by these offsets.
static_assert(offsetof(PortRestore, base) == 0 && offsetof(PortRestore, vector) == 2 &&
              offsetof(PortRestore, interrupt_enable) == 3 && offsetof(PortRestore, modem_control) == 4 &&
              offsetof(PortRestore, mask) == 5 && offsetof(PortRestore, previous) == 6 && sizeof(PortRestore) == 10);

void guard_port(const PortRestore& restore)
{
    port_guard = restore;
    port_give_back = near_address(reinterpret_cast<const void*>(give_guarded_port_back));
}

// The critical-error handler's own give-back, reached by a near call of 16
// bits as its ret expects; it keeps every register and the flags.
void give_port_back() { asm volatile("callw give_guarded_port_back" : : : "memory"); }

namespace bios {

void set_cursor(uint8_t page, uint8_t row, uint8_t column)
{
    uint16_t function = 0x0200;
    asm volatile("int $0x10"
                 : "+a"(function)
                 : "b"(uint16_t(page << 8)), "d"(position(row, column)));
}

void scroll_up(uint8_t lines, uint16_t corner, uint8_t attribute)
{
    uint16_t function = 0x0600 | lines;
    // Some BIOSes lose BP in a scroll.
    asm volatile("movb %[attribute], %%bh\n\tpush %%bp\n\tint $0x10\n\tpop %%bp"
                 : "+a"(function)
                 : [attribute] "qm"(attribute), "c"(uint16_t(0)), "d"(corner)
                 : "bx", "memory");
}

uint32_t ticks()
{
    // Read from the BIOS data area rather than through int 1Ah AH=00h: that
    // call also clears the BIOS's midnight flag, and DOS, which looks at the
    // flag to move the date on, would then miss a midnight that passes while
    // the program waits. Interrupts are held off so that the timer cannot
    // change the count between its two halves.
    uint32_t count;
    asm volatile(
        "pushw %%es\n\t"
        "mov %%ax, %%es\n\t"
        "pushfw\n\t"
        "cli\n\t"
        "movl %%es:0x6C, %%eax\n\t"
        "popfw\n\t"
        "popw %%es"
        : "=a"(count)
        : "a"(data_segment)
        : "memory");
    return count;
}

}  // namespace bios
