#pragma once
// Which device file a port name stands for. A bare name such as "ttyUSB0"
// means /dev/ttyUSB0; a path may go through symbolic links (the simulator links
// its pseudo-terminal at a path of the caller's choice) but must end at a
// character device under /dev. Anything else is refused, so that a port name
// from the settings file can never make the program open an ordinary file.
#include <string>

#include "comm/SerialPortError.h"

struct ResolvedPortPath {
    std::string path; // the device file, symbolic links resolved; empty on failure
    SerialPortFailure failure;
};

ResolvedPortPath ResolveSerialPortPath(const std::string& portName);
