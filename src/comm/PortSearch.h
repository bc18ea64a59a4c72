#pragma once
// The device search of the link setup form: one synchronous read of the
// device's own link parameters through OperationPlan, and the judgement
// whether the answer fits the link. The form's link check, address search and
// port search all ask this, once for each register map.
#include <cstdint>
#include <functional>
#include <span>

#include "comm/ComSetup.h"

class ProgramObjects;
class ThreadCom;

// The register that holds the slave address in the MMI map.
inline constexpr std::uint16_t kMmiAddressRegister = 312;

// The three words the device answered: its address, its baud index (counted in
// `baudRates`, the setup form's list) and its parity. They fit when they equal
// the link's, or when the link has the standard settings (address 1, 115200
// baud, no parity) and they are plausible ones, since a device with its
// standard-link switch on answers at those whatever it stores.
bool IsExpectedLinkAnswer(const ComSetup& link, std::uint16_t address, std::uint16_t baudIndex,
                          std::uint16_t parity, std::span<const int> baudRates);

// Reads the link parameters (`mmiMap`: the address register of the MMI map)
// with the worker in on-line mode for the read only, and judges the answer.
// A read that times out or fails is journalled as an error when
// `journalFailure` is set. Throws Exception when the processor-module map
// lacks "DevAddr", and when the worker has ended.
bool SearchDevice(ProgramObjects& program, ThreadCom& thread, bool journalFailure, bool mmiMap,
                  std::span<const int> baudRates);

// Asks `search` with the map the check box shows and, when the device does
// not answer there, with the other one. The box is left on the map that
// answered, or as it was when neither did.
bool TryBothMaps(bool& mmiMap, const std::function<bool(bool mmiMap)>& search);
