#pragma once
// The serial link settings the device answers with, and the baud-rate menu
// that "BaudIndex" counts in.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace devsim {

inline constexpr std::array<int, 10> kBaudRates{1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

// The index of a rate in the menu; nullopt for a rate the device does not offer.
std::optional<std::uint16_t> BaudIndexOf(int baudRate);

struct LinkSettings {
    std::uint8_t address = 1;
    int baudRate = 115200;
    std::uint8_t parity = 0; // 0 none, 1 odd, 2 even

    // Start bit, 8 data bits, the parity bit when there is one, one stop bit.
    int BitsPerCharacter() const { return parity == 0 ? 10 : 11; }
    std::chrono::nanoseconds CharacterTime() const
    {
        return std::chrono::nanoseconds(1'000'000'000LL * BitsPerCharacter() / baudRate);
    }
};

} // namespace devsim
