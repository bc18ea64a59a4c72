#pragma once
// After a successful write of the device's own link parameters, the link
// follows them: a new slave address takes effect at the next frame, a new
// speed or parity reopens the port. Only the first register of a write is
// looked at (each of these parameters is written by a request of its own).
// With the device's standard-link switch on, its parameters do not apply and
// nothing changes.
#include <cstdint>
#include <functional>
#include <optional>

#include "comm/ComLink.h"
#include "comm/RegisterMap.h"

// The rate that a value of the device's "BaudIndex" stands for: its baud menu
// has the same ten entries in every description set and language. Nullopt for
// an index past the menu.
std::optional<int> GetBaudRate(std::uint16_t baudIndex);

// `reg` and `value`: the first register of the write and its first data word.
// `isStandardLinkSwitchOn` is asked only when the register is one of the three.
// The failure of a reopen (see ComLink::ReopenWith); none when the port was
// not reopened or opened again.
SerialPortFailure FollowLinkParameterWrite(std::uint16_t reg, std::uint16_t value, const IRegisterMap& map,
                                           ComLink& link, const std::function<bool()>& isStandardLinkSwitchOn);
