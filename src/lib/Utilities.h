#pragma once
// Small tests and helpers that several subsystems share.
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

// True when all eight exponent bits are ones: a NaN or an infinity, whatever the
// sign and the fraction.
inline bool IsNanOrInf(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0x7F800000u;
}

inline bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

inline bool IsPointChar(char c)
{
    return c == '.';
}

inline bool IsUnderscoreChar(char c)
{
    return c == '_';
}

inline float GetFloatEpsilon()
{
    return std::numeric_limits<float>::epsilon();
}

// The string-table text of `id` in the current language; empty for an unknown id.
std::string LoadStdString(int id);

// The program folder with its trailing separator, for callers that build file
// names by joining texts.
std::string ProgramDir();
