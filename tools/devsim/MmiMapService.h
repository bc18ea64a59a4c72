#pragma once
// The device in the emulated "MMI" register map ("ModbusMapMode" 1): it then
// answers only what the program uses of that map. A read of register 312 gives
// the slave address (the link search's probe), and the map-mode register of
// the device's own map reads 1 and takes a write of 0 or 1, so identification
// sees the MMI map and can switch the device back. Every other register is an
// illegal address, every other function an illegal function. The switch takes
// effect with the request after the one that wrote it.
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class FlowmeterModel;

inline constexpr std::uint32_t kMmiAddressRegister = 312;

bool InMmiMap(const FlowmeterModel& model);
// The reply PDU; throws ModbusException.
std::vector<std::uint8_t> ServeMmiRequest(FlowmeterModel& model, std::span<const std::uint8_t> pdu);

} // namespace devsim
