#pragma once
// Why a serial port could not be opened, and the text the user is shown.
#include <string>

enum class SerialPortError {
    None,
    NotFound,         // no such device
    Busy,             // another program holds it
    PermissionDenied, // the user is not in the dialout group
    NotSerial,        // a device, but no serial line
    NotUnderDev,      // the name does not lead to a device under /dev
    UnsupportedBaud,  // the driver refuses the speed
    System,           // anything else: the system's own text follows
};

struct SerialPortFailure {
    SerialPortError error = SerialPortError::None;
    int systemError = 0; // errno for System
    int baudRate = 0;    // for UnsupportedBaud
};

// The reason in the active language, e.g. "Порт занят другой программой.".
std::string SerialPortFailureText(const SerialPortFailure& failure);
