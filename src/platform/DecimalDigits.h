#pragma once
// The decimal digits of a double as the framework's float conversions see them:
// the value rounded to at most 15 significant digits, so that a number written
// as 2.675 rounds as 2.675 and not as its binary neighbour 2.67499999...
#include <string>

struct DecimalDigits {
    std::string digits;    // significant digits, no leading or trailing zeros; empty for zero
    int pointPosition = 0; // value = 0.d1 d2 d3 ... x 10^pointPosition
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
};

// `value` must be finite.
DecimalDigits ToDecimalDigits(double value, int significantDigits = 15);

// Keeps the first `count` digits (none when count <= 0), rounding half away from zero.
void RoundDigits(DecimalDigits& number, int count);
