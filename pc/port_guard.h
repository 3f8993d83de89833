#pragma once
#include <stdint.h>
#include "pc/ports.h"

// The serial kit's port guard: what its open took over from the host, kept
// so that one give-back puts it all back.

// What giving a port back puts back: the UART's interrupt enable and modem
// control, the 8259's mask and the line's vector.
struct PortRestore {
    uint16_t base;
    uint8_t vector;
    uint8_t interrupt_enable;
    uint8_t modem_control;
    uint8_t mask;
    FarPtr previous;
};

// While a port is guarded, a disk fault to which DOS allows the program no
// answer but ending it makes the critical-error handler give the port back
// first, so that its interrupts never reach a program that is gone.
void guard_port(const PortRestore& restore);
// Puts back what the guard holds and releases it: the one give-back, the
// close's as well as the critical-error handler's. The host's vector is back
// before any of its settings are: with interrupts held off, whatever those
// settings raise (a transmitter-ready interrupt when IER is written back,
// say) waits in the 8259 and reaches the host's own handler, not ours, which
// would clear it unseen. The interrupt flag is then as it was.
void give_port_back();
