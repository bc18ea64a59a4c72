#pragma once
// A frame that no request drew: the device's own kind of frame (its address,
// a function the link uses, a sound CRC) found among bytes that answer no
// owed send. The bytes' place tells that no send drew it; this tells that it
// was a frame and not noise: a second device at the address, or a repeater
// that repeats what it hears, sends such frames, and the line carries
// answers that no request drew.
#include <cstdint>
#include <span>

// Whether a whole frame of `slave` lies anywhere in `bytes`.
bool HoldsFrameOf(std::uint8_t slave, std::span<const std::uint8_t> bytes);
// Whether `bytes` begin as a frame of `slave` does: bytes that come after a
// frame with silence behind it begin a frame, whole or not.
bool BeginsFrameOf(std::uint8_t slave, std::span<const std::uint8_t> bytes);
