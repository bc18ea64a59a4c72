#pragma once
// Which device file a port name stands for. A bare name such as "ttyUSB0"
// means /dev/ttyUSB0; a path may go through symbolic links (the simulator links
// its pseudo-terminal at a path of the caller's choice) but must end at a
// character device under /dev. Anything else is refused, so that a port name
// from the settings file can never make the program open an ordinary file.
#include <filesystem>
#include <string>
#include <vector>

#include "comm/SerialPortError.h"

struct ResolvedPortPath {
    std::string path; // the device file, symbolic links resolved; empty on failure
    SerialPortFailure failure;
};

ResolvedPortPath ResolveSerialPortPath(const std::string& portName);

// A port name as a path: a bare name such as "ttyUSB0" (as older settings
// files hold it) is /dev/ttyUSB0; a path and an empty name stay as they are.
std::string SerialPortPathOf(const std::string& portName);

// The serial ports a Linux user has, by path: the USB adapters (ttyUSB*) and
// modems (ttyACM*) that are character devices in `devFolder`, the links of
// `devFolder`/serial/by-id that lead to one (the names that stay when the
// adapter is plugged in elsewhere), and the ports the system reports
// (`reported`, paths or names in `devFolder`: the UARTs that really exist,
// where /dev holds ttyS nodes for every possible one). Sorted, each once.
std::vector<std::string> ListSerialPorts(const std::filesystem::path& devFolder,
                                         const std::vector<std::string>& reported);
