#pragma once
// Device command 172, which carries a sub-command to the measuring module's
// DSP, and device command 175, which resets the DSP.
//
// A 172 request is: sub-command, data length m, m data bytes. Its reply is:
// sub-command, data length k, k data bytes, where the data open with a
// four-byte header (sub-command, status 0, then two bytes that depend on the
// sub-command). Sub-commands served:
//    5  recording status: header byte 2 holds the status bits (0x02 recorded)
//    6  start a recording (argument bytes ignored)
//   10  read a parameter: request [type|length, number]; reply header
//       [10, 0, type|length, number], then the value, least significant byte first
//   11  write a parameter: request [type|length, number, value...]; the reply
//       repeats the request's bytes after [11, 0]
//   22  samples: request [signal mask, first sample low, high, byte count];
//       reply [22, 0, the four request bytes, the samples' bytes]
//   33  ADC codes: [33, 0, six signed 32-bit codes, least significant byte first]
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class FlowmeterModel;

std::vector<std::uint8_t> ExecuteDspCommand(FlowmeterModel& model, std::span<const std::uint8_t> pdu);
std::vector<std::uint8_t> ResetDsp(FlowmeterModel& model, std::span<const std::uint8_t> pdu);

} // namespace devsim
