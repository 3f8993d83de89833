#pragma once
#include <stdint.h>

// The PC's COM ports: each UART's base address and the interrupt line and
// vector it raises. COM1 and COM3 share IRQ 4, COM2 and COM4 share IRQ 3.
struct ComPort {
    uint16_t base;
    uint8_t irq;
    uint8_t vector;
};

constexpr ComPort com_ports[] = {
    {0x3F8, 4, 0x0C},
    {0x2F8, 3, 0x0B},
    {0x3E8, 4, 0x0C},
    {0x2E8, 3, 0x0B},
};
constexpr int16_t com_port_count = sizeof com_ports / sizeof com_ports[0];

// The port with this number (1 to 4), or none.
constexpr const ComPort* com_port(int32_t number)
{
    return number >= 1 && number <= com_port_count ? &com_ports[number - 1] : nullptr;
}
