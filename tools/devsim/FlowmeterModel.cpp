/*
 * Keeps the registers as a flat word array laid out by the register map and the measuring module's
 * values by number, and derives from both the sensor state a recording is made from. A master's
 * write passes CheckWrite before anything is stored, while SetRegister, SetValue and SetDspValue
 * skip those checks. Link registers and the link in effect are separate: a write raises a flag
 * that ApplyWrittenLink consumes. A changed set point is remembered until StartRecording passes it
 * on or new signal settings drop it.
 */
#include "FlowmeterModel.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "ModbusException.h"
#include "device/AccessKey.h"

namespace devsim {
namespace {

constexpr const char* kAccessKey = "SensorData_AccessKey";
constexpr const char* kSerial = "CUR_SN";

struct ValueRange {
    const char* name;
    std::uint16_t low;
    std::uint16_t high;
};

// Parameters whose values the device checks before it takes a write.
constexpr ValueRange kChecked[] = {
    {"DevAddr", 1, 247},
    {"BaudIndex", 0, 9},
    {"Parity", 0, 2},
    {"FloatByteOrder", 0, 3},
    {"ModbusMapMode", 0, 1},
};

constexpr const char* kSetPoint = "AmplitudeSetPoint";
constexpr const char* kTelemetryCodes[] = {"TelemetryB1Config", "TelemetryB2Config", "TelemetryB3Config",
                                           "TelemetryB4Config"};
constexpr std::uint16_t kOldMmBoard = 6130;

bool IsLinkParam(const std::string& name)
{
    return name == "DevAddr" || name == "BaudIndex" || name == "Parity";
}

} // namespace

// registers_ is sized from the member pm_, which is initialised first; the parameter pm has been
// moved from by then.
FlowmeterModel::FlowmeterModel(PmRegisterMap pm, DspParamMap dsp, std::string accessSecret)
    : pm_(std::move(pm)), dsp_(std::move(dsp)), secret_(std::move(accessSecret)),
      registers_(pm_.RegisterCount(), 0)
{
    // Each mapped parameter gets an entry, so DspValue returns nullopt only for a number the map
    // lacks.
    for (const auto& p : dsp_.Params())
        dspValues_[p.number] = 0;
}

std::uint16_t FlowmeterModel::Register(std::uint32_t reg) const
{
    return registers_.at(reg);
}

void FlowmeterModel::SetRegister(std::uint32_t reg, std::uint16_t word)
{
    registers_.at(reg) = word;
}

std::uint32_t FlowmeterModel::Value(const std::string& name) const
{
    const PmParamInfo* p = pm_.Find(name);
    if (!p)
        throw std::invalid_argument("no parameter " + name);
    // The low word comes first: registers 0x0000, 0x4311 read as 0x43110000.
    std::uint32_t value = registers_[p->address];
    if (PmRegisterMap::Width(*p) == 2)
        value |= static_cast<std::uint32_t>(registers_[p->address + 1]) << 16;
    return value;
}

void FlowmeterModel::SetValue(const std::string& name, std::uint32_t raw)
{
    const PmParamInfo* p = pm_.Find(name);
    if (!p)
        throw std::invalid_argument("no parameter " + name);
    // For a one-register parameter the upper 16 bits of raw are dropped.
    registers_[p->address] = static_cast<std::uint16_t>(raw);
    if (PmRegisterMap::Width(*p) == 2)
        registers_[p->address + 1] = static_cast<std::uint16_t>(raw >> 16);
}

std::uint16_t FlowmeterModel::ReadableWord(std::uint32_t reg) const
{
    const PmParamInfo* p = pm_.Owner(reg);
    if (p && p->name == kAccessKey)
        return 0;
    return registers_.at(reg);
}

std::uint8_t FlowmeterModel::FloatByteOrder() const
{
    const PmParamInfo* p = pm_.Find("FloatByteOrder");
    return p ? static_cast<std::uint8_t>(registers_[p->address]) : 1;
}

bool FlowmeterModel::KeyMatches(std::uint16_t key) const
{
    // Only the word at the serial number's first register feeds the key; without a serial
    // parameter no key matches.
    const PmParamInfo* serial = pm_.Find(kSerial);
    return serial && key == AccessKeyFromSerial(registers_[serial->address], secret_);
}

// Changes nothing, so a refused write leaves all registers as they were. The first failing test at
// the lowest register decides which exception the master sees.
void FlowmeterModel::CheckWrite(std::uint32_t start, const std::vector<std::uint16_t>& words) const
{
    const std::uint32_t end = start + static_cast<std::uint32_t>(words.size());
    for (std::uint32_t reg = start; reg < end; ++reg) {
        const PmParamInfo* p = pm_.Owner(reg);
        if (!p)
            throw ModbusException{kIllegalAddress};
        // A two-register value is written whole or not at all.
        if (p->address < start || p->address + PmRegisterMap::Width(*p) > end)
            throw ModbusException{kIllegalAddress};
        if (!p->writable)
            throw ModbusException{kWriteFailure};
        // Access is judged as it stood before this request: a key sent together with protected
        // registers does not open them for that same write.
        if (p->isProtected && !accessOpen_)
            throw ModbusException{kWriteProtected};
        // Both ends are allowed: DevAddr takes 1 and 247 but refuses 0 and 248.
        for (const auto& range : kChecked) {
            const std::uint16_t word = words[reg - start];
            if (p->name == range.name && (word < range.low || word > range.high))
                throw ModbusException{kIllegalValue};
        }
    }
}

void FlowmeterModel::WriteFromMaster(std::uint32_t start, const std::vector<std::uint16_t>& words)
{
    // This also guarantees that each register below has an owner, which is why p is used without a
    // null test.
    CheckWrite(start, words);
    for (std::uint32_t i = 0; i < words.size(); ++i) {
        const std::uint32_t reg = start + i;
        const PmParamInfo* p = pm_.Owner(reg);
        if (p->name == kAccessKey) {
            // Each key write sets the state afresh, so a wrong key closes access that was open.
            accessOpen_ = KeyMatches(words[i]);
            continue; // the key is checked, never kept
        }
        registers_[reg] = words[i];
        if (IsLinkParam(p->name))
            linkWritten_ = true;
    }
}

void FlowmeterModel::SetLink(const LinkSettings& link)
{
    link_ = link;
    if (const PmParamInfo* p = pm_.Find("DevAddr"))
        registers_[p->address] = link.address;
    // A rate without an index shows as 9 in the register, while link_ keeps the real rate.
    if (const PmParamInfo* p = pm_.Find("BaudIndex"))
        registers_[p->address] = BaudIndexOf(link.baudRate).value_or(9);
    if (const PmParamInfo* p = pm_.Find("Parity"))
        registers_[p->address] = link.parity;
    // Drops a pending master write; otherwise ApplyWrittenLink would read the registers back and
    // could replace an unlisted rate with that of index 9.
    linkWritten_ = false;
}

bool FlowmeterModel::ApplyWrittenLink()
{
    if (!linkWritten_)
        return false;
    linkWritten_ = false;
    if (const PmParamInfo* p = pm_.Find("DevAddr"))
        link_.address = static_cast<std::uint8_t>(registers_[p->address]);
    // SetValue and SetRegister do not check ranges, so an index beyond the table is possible here
    // and leaves the rate unchanged.
    if (const PmParamInfo* p = pm_.Find("BaudIndex"); p && registers_[p->address] < kBaudRates.size())
        link_.baudRate = kBaudRates[registers_[p->address]];
    if (const PmParamInfo* p = pm_.Find("Parity"))
        link_.parity = static_cast<std::uint8_t>(registers_[p->address]);
    return true;
}

std::optional<std::uint32_t> FlowmeterModel::DspValue(std::uint8_t number) const
{
    const auto it = dspValues_.find(number);
    if (it == dspValues_.end())
        return std::nullopt;
    return it->second;
}

void FlowmeterModel::SetDspValue(std::uint8_t number, std::uint32_t raw)
{
    const DspParamInfo* p = dsp_.ByNumber(number);
    if (!p)
        throw std::invalid_argument("no DSP parameter " + std::to_string(number));
    // Keeps only the bytes the parameter has: length 2 gives 0xFFFF. Length 4 is handled apart
    // because shifting a 32-bit value by 32 is undefined.
    const std::uint32_t mask = p->length >= 4 ? 0xFFFFFFFFu : ((1u << (8 * p->length)) - 1);
    // The wizard waits for the drive to settle after each set-point write, so
    // the next recording shows it moving from the set point before this one.
    if (p->name == kSetPoint && (dspValues_[number] != (raw & mask)))
        settlingFrom_ = DspFloat(kSetPoint);
    // Must follow the set-point test, which reads the old value from this entry. After 0.10, 0.12
    // and 0.15 with no recording between, settlingFrom_ holds 0.12.
    dspValues_[number] = raw & mask;
}

std::optional<double> FlowmeterModel::DspFloat(const std::string& name) const
{
    const DspParamInfo* p = dsp_.Find(name);
    if (!p)
        return std::nullopt;
    // Reinterprets the stored bits rather than converting the number: 0x3F000000 gives 0.5.
    return static_cast<double>(std::bit_cast<float>(DspValue(p->number).value_or(0)));
}

SensorState FlowmeterModel::CurrentSensor() const
{
    SensorState state;
    // A telemetry parameter the map lacks leaves that buffer's default code in place.
    for (std::size_t b = 0; b < state.codes.size(); ++b)
        if (const DspParamInfo* p = dsp_.Find(kTelemetryCodes[b]))
            state.codes[b] = DspValue(p->number).value_or(state.codes[b]);
    if (Has("Frequency")) {
        const double frequency = std::bit_cast<float>(Value("Frequency"));
        // The registers can hold any bit pattern; NaN, infinity, zero and negative values leave
        // the default frequency.
        if (std::isfinite(frequency) && frequency > 0.0)
            state.frequency = frequency;
    }
    state.oldBoard = Has("MmBoardId") && Value("MmBoardId") == kOldMmBoard;
    state.setPoint = DspFloat(kSetPoint);
    state.stepFrom = settlingFrom_;
    return state;
}

void FlowmeterModel::StartRecording()
{
    signals_.StartRecording(CurrentSensor());
    // Cleared only after the state has been handed over, so one recording shows the drive moving
    // and the following ones start settled.
    settlingFrom_.reset();
}

void FlowmeterModel::SetSignalSettings(const SignalSettings& settings)
{
    signals_.SetSettings(settings);
    // A set-point change made before the new settings no longer shows in the next recording.
    settlingFrom_.reset();
    if (Has("Bf_StatusADC"))
        SetValue("Bf_StatusADC", signals_.AdcStatus());
}

} // namespace devsim
