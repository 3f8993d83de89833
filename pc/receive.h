#pragma once
#include <stdint.h>
#include "pc/ports.h"

// The serial kit's receive interrupt handler. It drains the UART at uart_base
// and acknowledges the 8259; an interrupt that its UART did not raise goes on
// to `previous`. Returns the handler's address, for the vector table.
FarPtr prepare_receive_handler(uint16_t uart_base, FarPtr previous);

// What the close of a port puts back: the UART's interrupt enable and modem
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
void release_port_guard();
