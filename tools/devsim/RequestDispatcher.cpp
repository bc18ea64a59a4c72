/*
 * Picks the handler for a request by map mode and function code, and turns a thrown
 * ModbusException into a reply marked as an exception. Other exception types pass through to the
 * caller.
 */
#include "RequestDispatcher.h"

#include "DspCommandService.h"
#include "FileRecordService.h"
#include "FlowmeterModel.h"
#include "HoldingRegisterService.h"
#include "MmiMapService.h"
#include "ModbusException.h"

namespace devsim {
namespace {

using Handler = std::vector<std::uint8_t> (*)(FlowmeterModel&, std::span<const std::uint8_t>);

struct Route {
    std::uint8_t function;
    Handler handler;
};

constexpr Route kRoutes[] = {
    {3, ReadHoldingRegisters},
    {16, WriteMultipleRegisters},
    {20, ReadFileRecord},
    {21, WriteFileRecord},
    {0xAC, ExecuteDspCommand},
    {0xAF, ResetDsp},
};

} // namespace

std::vector<std::uint8_t> ExceptionReply(std::uint8_t function, std::uint8_t code)
{
    // Function 3 becomes 0x83. 0xAC and 0xAF already have bit 7 set and stay unchanged, so
    // isException is what tells their refusals apart.
    return {static_cast<std::uint8_t>(function | 0x80), code};
}

ServedReply ServeRequest(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    // Everything below, the catch block included, reads pdu[0].
    if (pdu.empty())
        return {};
    try {
        // Tested before the table, so in MMI mode no route is reachable. The mode is read before
        // serving, so a request that changes it is still answered under the old map.
        if (InMmiMap(model))
            return {ServeMmiRequest(model, pdu), false};
        for (const Route& route : kRoutes)
            if (route.function == pdu[0])
                return {route.handler(model, pdu), false};
        throw ModbusException{kIllegalFunction};
    } catch (const ModbusException& e) {
        return {ExceptionReply(pdu[0], e.code), true};
    }
}

} // namespace devsim
