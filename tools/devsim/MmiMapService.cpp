/*
 * Answers requests while the map mode is 1, using two known registers and refusing the rest. The
 * dispatcher asks InMmiMap first and calls ServeMmiRequest only when it holds; both the map-mode
 * lookup and the constant 1 it reads back depend on that order.
 */
#include "MmiMapService.h"

#include "Bytes.h"
#include "FlowmeterModel.h"
#include "ModbusException.h"

namespace devsim {
namespace {

constexpr const char* kMapMode = "ModbusMapMode";

// Needs the parameter to be in the map, since the result of Find is used without a null test.
std::uint32_t MapModeRegister(const FlowmeterModel& model) { return model.Pm().Find(kMapMode)->address; }

std::uint16_t MmiWord(const FlowmeterModel& model, std::uint32_t reg)
{
    if (reg == kMmiAddressRegister)
        return model.Link().address;
    if (reg == MapModeRegister(model))
        return 1;
    throw ModbusException{kIllegalAddress};
}

} // namespace

bool InMmiMap(const FlowmeterModel& model) { return model.Has(kMapMode) && model.Value(kMapMode) == 1; }

std::vector<std::uint8_t> ServeMmiRequest(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    // The PDU must not be empty; ServeRequest returns early for one that is.
    if (pdu[0] == 3) {
        if (pdu.size() != 5 || Be16(pdu, 3) == 0 || Be16(pdu, 3) > 125)
            throw ModbusException{kIllegalValue};
        const std::uint32_t start = Be16(pdu, 1);
        const std::uint32_t count = Be16(pdu, 3);
        std::vector<std::uint8_t> reply{pdu[0], static_cast<std::uint8_t>(2 * count)};
        // One unknown register refuses the whole block, because MmiWord throws and the partly
        // built reply is lost.
        for (std::uint32_t reg = start; reg < start + count; ++reg)
            PutBe16(reply, MmiWord(model, reg));
        return reply;
    }
    if (pdu[0] == 16) {
        // Just one register can be written: function, start, count, byte count 2 and one word make
        // 8 bytes.
        if (pdu.size() != 8 || Be16(pdu, 3) != 1 || pdu[5] != 2)
            throw ModbusException{kIllegalValue};
        if (Be16(pdu, 1) != MapModeRegister(model))
            throw ModbusException{kIllegalAddress};
        const std::uint16_t mode = Be16(pdu, 6);
        if (mode > 1)
            throw ModbusException{kIllegalValue};
        model.SetValue(kMapMode, mode);
        return {pdu.begin(), pdu.begin() + 5};
    }
    throw ModbusException{kIllegalFunction};
}

} // namespace devsim
