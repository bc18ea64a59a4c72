#pragma once
// Functions 20 and 21 (read and write file record, reference type 6) over the
// recorded signals: files 1 and 2 are the source signals, 3 and 4 the filtered
// ones; a record number is a word offset into the signal's bytes, and each word
// travels in memory order, low byte first, as the signal is kept.
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

class FlowmeterModel;

std::vector<std::uint8_t> ReadFileRecord(FlowmeterModel& model, std::span<const std::uint8_t> pdu);
std::vector<std::uint8_t> WriteFileRecord(FlowmeterModel& model, std::span<const std::uint8_t> pdu);

} // namespace devsim
