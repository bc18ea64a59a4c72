#pragma once
// The board ids and firmware versions a simulated flowmeter reports, taken from
// a supported-version row that leads the program to the simulator's own sets.
#include <cstdint>

namespace devsim {

struct FirmwareVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;
    std::uint16_t rev = 0;
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint8_t year = 0; // since 2000
};

struct FirmwareIdentity {
    std::uint16_t pmBoardId = 0;
    std::uint16_t interfaceBoardId = 0;
    std::uint16_t mmBoardId = 0;
    FirmwareVersion pm;
    FirmwareVersion mm;
};

FirmwareIdentity IdentityForSets(unsigned pmSet, unsigned dspSet);

} // namespace devsim
