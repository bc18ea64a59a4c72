#pragma once
#include <cstdint>
#include <string>

// One firmware version with its revision date (year minus 2000).
struct tSoftwareVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint8_t patch = 0;
    std::uint16_t rev = 0;
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint8_t year = 0;

    friend bool operator==(const tSoftwareVersion&, const tSoftwareVersion&) = default;
};

// Fields selected by the mask of CompareVersions.
enum : std::uint8_t {
    VERSION_MAJOR = 1,
    VERSION_MINOR = 2,
    VERSION_PATCH = 4,
    VERSION_REV = 8,
    VERSION_DAY = 16,
    VERSION_MONTH = 32,
    VERSION_YEAR = 64,
    // What the key choice compares: dates never take part.
    VERSION_KEY_MASK = VERSION_MAJOR | VERSION_MINOR | VERSION_PATCH | VERSION_REV,
};

// True when every field the mask selects is equal; false for a null version or an empty mask.
bool CompareVersions(const tSoftwareVersion* a, const tSoftwareVersion* b, std::uint8_t mask);

// "4.28.1 [rev 28] @ 09.09.2021"
std::string VersionToText(const tSoftwareVersion& version);
// "4.28.1"
std::string VersionToShortText(const tSoftwareVersion& version);
