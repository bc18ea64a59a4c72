#pragma once
// Functions 3 (read holding registers) and 16 (write multiple registers) over
// the processor-module map. Floats travel in the byte order of the device's own
// "FloatByteOrder", 32-bit integers low register first; other registers high
// byte first.
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class FlowmeterModel;

// Each takes the PDU (function code onward) and returns the reply PDU; throws ModbusException.
std::vector<std::uint8_t> ReadHoldingRegisters(FlowmeterModel& model, std::span<const std::uint8_t> pdu);
std::vector<std::uint8_t> WriteMultipleRegisters(FlowmeterModel& model, std::span<const std::uint8_t> pdu);

} // namespace devsim
