#pragma once
// Serves one request PDU (function code onward) and returns the reply PDU: the
// function's answer, or an exception reply (function code with bit 7 set and the
// exception code) where the device refuses.
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class FlowmeterModel;

struct ServedReply {
    std::vector<std::uint8_t> pdu;
    bool isException = false;
};

ServedReply ServeRequest(FlowmeterModel& model, std::span<const std::uint8_t> pdu);
std::vector<std::uint8_t> ExceptionReply(std::uint8_t function, std::uint8_t code);

} // namespace devsim
