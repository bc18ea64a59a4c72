#pragma once
// What a simulated flowmeter is: its register maps, link, access secret,
// signals, moving values and wire pacing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "LiveValues.h"
#include "SignalBank.h"
#include "device/AccessKey.h"

namespace devsim {

struct SimulatorOptions {
    unsigned set = 10;    // processor-module description set, 1 to 10
    unsigned dspSet = 7;  // measuring-module (DSP) description set, 1 to 7
    // Unset: the image's (when one is loaded) or 1, 115200 baud, no parity.
    std::optional<std::uint8_t> address;
    std::optional<int> baudRate;
    bool pace = false;    // send replies at the link's real wire speed
    std::filesystem::path image; // ".mbr" register image loaded at start; empty for none
    std::string accessSecret{kDefaultAccessKeySecret};
    std::uint16_t serialNumber = 4711; // "CUR_SN" and "SerialNumberDevice" unless an image sets them
    bool liveValues = true;
    LiveBase live;
    SignalSettings signals;
};

} // namespace devsim
