/*
 * Keeps the open link in step with a device whose own address, speed or parity has just been
 * written. The written register is matched by name through the register map, and the link is
 * touched only where its current settings differ. An address is set in place; a speed or parity
 * goes through a reopen, whose failure is handed back to the caller.
 */
#include "comm/LinkCheck.h"

#include <array>

namespace {

constexpr std::array<int, 10> kBaudMenu = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

bool IsAt(const IRegisterMap& map, const char* name, std::uint16_t reg)
{
    const auto address = map.AddressOf(name);
    return address && *address == reg;
}

} // namespace

std::optional<int> GetBaudRate(std::uint16_t baudIndex)
{
    // Index 4 gives 14400, index 9 the last rate, 115200, and 10 gives nullopt.
    if (baudIndex >= kBaudMenu.size())
        return std::nullopt;
    return kBaudMenu[baudIndex];
}

SerialPortFailure FollowLinkParameterWrite(std::uint16_t reg, std::uint16_t value, const IRegisterMap& map,
                                           ComLink& link, const std::function<bool()>& isStandardLinkSwitchOn)
{
    const bool address = IsAt(map, "DevAddr", reg);
    const bool baud = IsAt(map, "BaudIndex", reg);
    const bool parity = IsAt(map, "Parity", reg);
    if (!address && !baud && !parity)
        return {};
    // An empty function counts as a switch that is off.
    if (isStandardLinkSwitchOn && isStandardLinkSwitchOn())
        return {};
    const ComSetup current = link.Settings();
    if (address) {
        if (value != current.address)
            link.SetAddress(static_cast<std::uint8_t>(value & 0xFF));
    } else if (baud) {
        // An index past the menu keeps the current rate rather than ending
        // the worker over a value it cannot follow.
        const std::optional<int> rate = GetBaudRate(value);
        if (rate && *rate != current.baudRate)
            return link.ReopenWith(*rate, current.parity);
    } else if (value != current.parity) {
        return link.ReopenWith(current.baudRate, value);
    }
    return {};
}
