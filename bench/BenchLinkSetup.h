#pragma once
// The link every benchmark of a transaction uses: 115200 baud, the default
// answer time-out of 100 ms, slave 1.
#include <string>

#include "comm/ComSetup.h"

inline ComSetup BenchLinkSetup(const std::string& port)
{
    ComSetup setup;
    setup.portName = port;
    setup.baudRate = 115200;
    setup.answerTimeout = 100;
    setup.timeUnit = 1;
    setup.address = 1;
    return setup;
}
