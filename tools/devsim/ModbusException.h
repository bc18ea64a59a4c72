#pragma once
// Thrown by the request handlers to answer with a Modbus exception reply.
#include <cstdint>

namespace devsim {

enum : std::uint8_t {
    kIllegalFunction = 1,
    kIllegalAddress = 2,
    kIllegalValue = 3,
    kWriteFailure = 4,      // a write the device refuses, such as a read-only register
    kWriteProtected = 5,    // a protected register written without access
};

struct ModbusException {
    std::uint8_t code;
};

} // namespace devsim
