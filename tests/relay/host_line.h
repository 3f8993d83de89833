#pragma once
// A host's line on COM2 as the host leaves it for the relay, and what of it
// the relay must give back.
#include "relay_run.h"

namespace relay_test {

constexpr uint8_t com2_vector = 0x0B;

struct HostState {
    FarPtr vector;
    uint8_t mask, interrupt_enable, modem_control, line_control, dll, dlm;
    bool operator==(const HostState&) const = default;
};

inline HostState host_state(sim::Machine& pc)
{
    sim::Uart& u = pc.com(2);
    return {pc.vectors[com2_vector], pc.pic.mask, u.ier, u.mcr, u.lcr, u.dll, u.dlm};
}

// DTR and RTS up, 115200 bps 8N1, an old handler in place.
inline void set_up_host_line(sim::Machine& pc)
{
    pc.vectors[com2_vector] = {0x1234, 0xF000};
    pc.com(2).set_modem_control(0x03);
    pc.com(2).ier = 0;
    pc.com(2).set_divisor(1);
    pc.com(2).set_line_control(0x03);
}

}  // namespace relay_test
