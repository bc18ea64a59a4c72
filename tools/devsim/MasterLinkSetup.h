#pragma once
// The program's link settings for talking to the simulator as it starts: its
// rate (115200 baud) and slave address (1), the default answer time-out of
// 100 ms and pauses in 1 ms units. For the tests, benchmarks and soak that
// drive the program's master against it; the simulator itself does not use it.
#include <string>

#include "comm/ComSetup.h"

namespace devsim {

inline ComSetup MasterLinkSetup(const std::string& portName)
{
    ComSetup setup;
    setup.portName = portName;
    setup.baudRate = 115200;
    setup.answerTimeout = 100;
    setup.timeUnit = 1;
    setup.address = 1;
    return setup;
}

} // namespace devsim
