#pragma once
// The decimal digits of a double as the framework's float conversions see them:
// 18 significant digits of the binary value (what its 18-digit conversion
// yields), rounded once, to at most 15 significant digits, where a text needs
// fewer. One rounding only: rounding to 15 first and then again to the places
// wanted would turn ...7649 into ...77 with two places.
#include <string>

struct DecimalDigits {
    std::string digits;    // significant digits, no leading or trailing zeros; empty for zero
    int pointPosition = 0; // value = 0.d1 d2 d3 ... x 10^pointPosition
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
};

// `value` must be finite.
constexpr int kConvertedDigits = 18;
constexpr int kSignificantDigits = 15;
DecimalDigits ToDecimalDigits(double value, int significantDigits = kConvertedDigits);

// Keeps the first `count` digits (none when count <= 0), rounding half away from zero.
// Callers pass at most kSignificantDigits.
void RoundDigits(DecimalDigits& number, int count);

// The framework's general layout of a non-zero number with `separator` before
// the fraction: fixed from 0,0001 up to 15 integer digits, scientific beyond it
// with no '+' and no padding ("1,5E20", "1E-5"); a '-' when negative.
std::string GeneralFloatLayout(const DecimalDigits& number, char separator);
