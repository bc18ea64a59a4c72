#pragma once
// The flowmeter's state behind the Modbus requests: the processor module's
// registers, the measuring module's parameters and recorded signals, the
// protected-access state and the link settings in effect. Not thread-safe by
// itself: the simulator serialises every use.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DspParamMap.h"
#include "LinkSettings.h"
#include "PmRegisterMap.h"
#include "SignalBank.h"

namespace devsim {

class FlowmeterModel {
public:
    FlowmeterModel(PmRegisterMap pm, DspParamMap dsp, std::string accessSecret);

    const PmRegisterMap& Pm() const { return pm_; }
    const DspParamMap& Dsp() const { return dsp_; }

    // Stored words, a two-register value with its low word first. Throws
    // std::out_of_range past the map.
    std::uint16_t Register(std::uint32_t reg) const;
    void SetRegister(std::uint32_t reg, std::uint16_t word);
    // A parameter's raw value (low word at its register); throws
    // std::invalid_argument for a name the map lacks.
    std::uint32_t Value(const std::string& name) const;
    void SetValue(const std::string& name, std::uint32_t raw);
    bool Has(const std::string& name) const { return pm_.Find(name) != nullptr; }

    // The word a read answers: the stored word, except that the access key
    // register never gives the key back.
    std::uint16_t ReadableWord(std::uint32_t reg) const;
    std::uint8_t FloatByteOrder() const;

    // A write from the master: every register is checked before any is changed;
    // throws ModbusException.
    void WriteFromMaster(std::uint32_t start, const std::vector<std::uint16_t>& words);
    bool AccessOpen() const { return accessOpen_; }

    // The settings the link works with. Written link parameters take effect only
    // when the simulator calls ApplyWrittenLink after its reply.
    const LinkSettings& Link() const { return link_; }
    void SetLink(const LinkSettings& link);
    bool ApplyWrittenLink();

    std::optional<std::uint32_t> DspValue(std::uint8_t number) const;
    void SetDspValue(std::uint8_t number, std::uint32_t raw);

    const std::array<std::int32_t, 6>& AdcCodes() const { return adcCodes_; }
    void SetAdcCodes(const std::array<std::int32_t, 6>& codes) { adcCodes_ = codes; }

    SignalBank& Signals() { return signals_; }
    const SignalBank& Signals() const { return signals_; }
    // New signal settings; the temperature converter's status word follows them.
    void SetSignalSettings(const SignalSettings& settings);
    // Records the telemetry buffers as the module's parameters now assign them.
    void StartRecording();

private:
    bool KeyMatches(std::uint16_t key) const;
    std::optional<double> DspFloat(const std::string& name) const;
    SensorState CurrentSensor() const;
    void CheckWrite(std::uint32_t start, const std::vector<std::uint16_t>& words) const;

    PmRegisterMap pm_;
    DspParamMap dsp_;
    std::string secret_;
    std::vector<std::uint16_t> registers_;
    std::map<std::uint8_t, std::uint32_t> dspValues_;
    SignalBank signals_;
    std::array<std::int32_t, 6> adcCodes_{};
    LinkSettings link_;
    bool linkWritten_ = false;
    bool accessOpen_ = false;
    // The set point before the last change, until a recording has seen the drive settle.
    std::optional<double> settlingFrom_;
};

} // namespace devsim
