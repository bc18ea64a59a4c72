#pragma once
// Numbers as the INI files hold them: integers in decimal or hexadecimal ("0x",
// "$"), floats with the decimal comma of the Russian Windows the files come from
// (a point is read too).
#include <optional>
#include <string>
#include <string_view>

class IniDocument;

// Optional sign, then decimal within 32 bits, or hexadecimal of up to 32 bits,
// which wraps as the framework does ("$FFFFFFFF" is -1). Nothing else around it.
std::optional<int> ParseIniInteger(std::string_view text);

// A complete finite number with ',' or '.' as the separator and an optional
// exponent ("1,5", "-2.25", "1E-7").
std::optional<double> ParseIniFloat(std::string_view text);

// The framework's general float format with the decimal comma: fixed notation up
// to 15 integer digits and down to 0,0001, scientific ("1E15", "1E-5") beyond;
// the shortest digits that read back as the same double. That is what the
// framework writes for every value that 15 digits hold; the few that need 16 or
// 17 get them rather than come back changed.
std::string FormatIniFloat(double value);

// A key's integer as IniFile::ReadInteger gives it, from a parse in hand: the
// default for a missing key or a value that is no integer.
int ReadIniInteger(const IniDocument& document, std::string_view section, std::string_view key, int defaultValue);
