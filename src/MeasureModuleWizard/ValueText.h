#pragma once
// Numbers of the wizard's records and databases as texts. One decimal
// separator, the comma, is written and read whatever the user's regional
// settings, so that a file or a grid always reads back as it was written.
//
// Reading is strict: blanks around the number are allowed, but a text that is
// not a complete finite number of the target type and range is refused, with a
// reason for the user, and never read as some other number ("12.5" is not 12,
// 65536 is no 16-bit number, "3,5x" is no number at all).
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The stream texts, through CommaLocale: whole numbers in decimal digits;
// floats in general notation with six significant digits (0.05 gives "0,05",
// 1234.5678 gives "1234,57", 0.00001 gives "1e-05").
template <class T>
std::string ToString(T value);
template <> std::string ToString<unsigned int>(unsigned int value);
template <> std::string ToString<unsigned short>(unsigned short value);
template <> std::string ToString<int>(int value);
template <> std::string ToString<float>(float value);
template <> std::string ToString<double>(double value);

// A float as the shortest text that reads back as the same float, with the
// comma: what an editable cell shows, so that a cell that nobody edits changes
// nothing (1234.5678f gives "1234,5677", 0.05f "0,05", 600 "600").
std::string ToExactString(float value);

// A number through a format mask of the records ("0.", "0.0", "0.000",
// "0.00000", "0.0000000"), rounded to the mask's places, always with the comma.
std::string ToMaskedString(std::string_view mask, double value);

// Why a text was refused, in the user's language.
class ValueTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Types: float, unsigned int, unsigned short, int. Throws ValueTextError.
template <class T>
T FromString(const std::string& text);
template <> float FromString<float>(const std::string& text);
template <> unsigned int FromString<unsigned int>(const std::string& text);
template <> unsigned short FromString<unsigned short>(const std::string& text);
template <> int FromString<int>(const std::string& text);

// The same without the reason: nothing for a refused text.
template <class T>
std::optional<T> TryFromString(const std::string& text)
{
    try {
        return FromString<T>(text);
    } catch (const ValueTextError&) {
        return std::nullopt;
    }
}
