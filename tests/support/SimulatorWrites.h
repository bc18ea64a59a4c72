#pragma once
// What the simulator's request log says about writes: the first register of
// every function-16 request, in the order the device got them.
#include <cstdint>
#include <vector>

#include "DeviceSimulator.h"

inline std::vector<std::uint32_t> WrittenRegisters(const devsim::DeviceSimulator& sim)
{
    std::vector<std::uint32_t> regs;
    for (const auto& pdu : sim.Requests())
        if (pdu.size() > 2 && pdu[0] == 16)
            regs.push_back((pdu[1] << 8) | pdu[2]);
    return regs;
}
