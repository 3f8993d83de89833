#pragma once
// The interrupt handlers of handlers.S and the data they share with the
// program. A handler reaches its data through CS, which in a .COM program
// is the same segment as the program's DS.
#include <stdint.h>

#include "pc/dos_services.h"
#include "pc/port_guard.h"
#include "pc/ports.h"
#include "pc/receive_handler.h"

// The offset of an object in the program's own segment, as DOS calls take it.
inline uint16_t near_address(const void* p) { return uint16_t(reinterpret_cast<uintptr_t>(p)); }

// Where a handler of the program's own segment lies, for the vector table.
inline FarPtr handler_address(void (*handler)())
{
    return {near_address(reinterpret_cast<const void*>(handler)), dos::code_segment()};
}

extern "C" {
// Break (int 23h): ignores Ctrl-C and Ctrl-Break.
void break_handler();

// Critical error (int 24h): records the fault, never asks the user.
void critical_error_handler();
// The fault code of the last critical error (dos::disk_fault), or none.
extern volatile uint16_t critical_error_fault;
// Nonzero when DOS accepts "fail" as the answer (3.10 and later); else the
// handler answers "ignore".
extern volatile uint8_t critical_error_may_fail;

// The guarded serial port, laid out as handlers.S reads it.
// give_guarded_port_back gives it back, for the serial kit's close (a near
// call of 16 bits) and for the critical-error handler should DOS end the
// program: the handler calls it where port_give_back says (0: no port guarded).
extern PortRestore port_guard;
void give_guarded_port_back();
extern volatile uint16_t port_give_back;

// Receive interrupt of the serial port: drains its UART.
void receive_handler();
extern uint16_t receive_uart_base;
extern FarPtr receive_previous;  // where an interrupt of another UART goes on to
}
