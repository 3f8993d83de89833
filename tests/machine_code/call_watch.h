#pragma once
// Every call of one routine of the program and its return, seen from
// outside the program: for tests that check what a routine hands back to
// its caller on every way out.
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/machine_code/cpu_pc.h"

namespace machine_code {

struct Call {
    CpuPc::SegmentsAndFlags at_call;
    uint16_t returns_to;
    std::optional<CpuPc::SegmentsAndFlags> at_return;  // none while it has not returned
};

class CallWatch {
public:
    // The routine at that offset of the program's segment, reached by near
    // calls whose return address is of that many bytes: two for a call of
    // 16 bits, four for the compiled code's calls of 32 bits.
    CallWatch(uint16_t routine, uint16_t return_address_size)
        : routine_(routine), return_address_size_(return_address_size)
    {
    }

    // Before each instruction of the program's segment. The return is where
    // the call's return address points, with SP above where it stood at the
    // call by the return address.
    void before(const CpuPc& cpu, uint16_t offset)
    {
        const CpuPc::SegmentsAndFlags now = cpu.segments_and_flags();
        if (offset == routine_) {
            calls_.push_back({now, cpu.word_at(now.ss, now.sp), std::nullopt});
            return;
        }
        for (Call& call : calls_)
            if (!call.at_return && offset == call.returns_to &&
                now.sp == static_cast<uint16_t>(call.at_call.sp + return_address_size_))
                call.at_return = now;
    }

    const std::vector<Call>& calls() const { return calls_; }

private:
    uint16_t routine_, return_address_size_;
    std::vector<Call> calls_;
};

}  // namespace machine_code
