#pragma once
// The link settings that reach a started simulator: its pseudo-terminal at
// 115200 baud, address 1, a 100 ms answer time-out and a 1 ms time unit.
#include "DeviceSimulator.h"
#include "comm/ComSetup.h"

inline ComSetup SimulatorComSetup(const devsim::DeviceSimulator& sim)
{
    ComSetup setup;
    setup.portName = sim.SlavePath();
    setup.baudRate = 115200;
    setup.answerTimeout = 100;
    setup.timeUnit = 1;
    setup.address = 1;
    return setup;
}
