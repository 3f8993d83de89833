#pragma once
#include <stdint.h>
#include "pc/ports.h"

// The serial kit's receive interrupt handler. It drains the UART at uart_base
// and acknowledges the 8259; an interrupt that its UART did not raise goes on
// to `previous`. Returns the handler's address, for the vector table.
FarPtr prepare_receive_handler(uint16_t uart_base, FarPtr previous);
