#pragma once
// What the simulator can do wrong on purpose when it answers a request.
#include <chrono>
#include <cstdint>

namespace devsim {

enum class FaultKind : std::uint8_t {
    None,
    Silence,      // no reply at all
    BadCrc,       // the reply with its CRC damaged
    OtherAddress, // the reply, with a good CRC, from the next slave address
    Truncated,    // the reply without its last byte
    Exception,    // an exception reply with `exceptionCode` instead of serving
    Delay,        // the reply after `delay`
    Again,        // the reply, and the same again `delay` after it (a repeater on the line)
};

struct Fault {
    FaultKind kind = FaultKind::None;
    std::uint8_t exceptionCode = 4;
    std::chrono::milliseconds delay{0};

    static Fault Silence() { return {FaultKind::Silence}; }
    static Fault BadCrc() { return {FaultKind::BadCrc}; }
    static Fault OtherAddress() { return {FaultKind::OtherAddress}; }
    static Fault Truncated() { return {FaultKind::Truncated}; }
    static Fault Exception(std::uint8_t code) { return {FaultKind::Exception, code}; }
    static Fault Delay(std::chrono::milliseconds ms) { return {FaultKind::Delay, 0, ms}; }
    static Fault Again(std::chrono::milliseconds lag) { return {FaultKind::Again, 0, lag}; }
};

} // namespace devsim
