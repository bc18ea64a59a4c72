/*
 * Breaks a double into decimal digits and the place of the point, rounds those digits and lays
 * them out as text. Rounding works on the digit string, not on the double, so no new binary error
 * creeps in between. ToDecimalDigits and RoundDigits both finish by dropping trailing zeros, which
 * keeps zero in one form: no digits, point at 0.
 */
#include "platform/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
void TrimTrailingZeros(DecimalDigits& number)
{
    auto last = number.digits.find_last_not_of('0');
    number.digits.erase(last == std::string::npos ? 0 : last + 1);
    if (number.digits.empty())
        number.pointPosition = 0;
}
} // namespace

DecimalDigits ToDecimalDigits(double value, int significantDigits)
{
    DecimalDigits number;
    number.negative = std::signbit(value);
    // Negative zero returns here with its sign flag set but no digits.
    if (value == 0)
        return number;
    // d.ddd...e+XX, correctly rounded from the binary value; to_chars, unlike
    // printf, never takes the point from the locale the window's toolkit sets.
    char text[64];
    char* end = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific,
                              significantDigits - 1).ptr;
    *end = '\0';
    std::string_view s(text);
    auto e = s.find('e');
    number.digits.push_back(s[0]);
    if (e > 2)
        number.digits.append(s.substr(2, e - 2));
    // The exponent counts from after the first digit, pointPosition from before it, hence the 1:
    // 1234.5 is 1.2345e+03 and gives "12345" with the point at 4.
    number.pointPosition = std::atoi(text + e + 1) + 1;
    TrimTrailingZeros(number);
    return number;
}

void RoundDigits(DecimalDigits& number, int count)
{
    if (count >= static_cast<int>(number.digits.size()))
        return;
    // With a count of 0 the first digit still decides: "7" at point 0 (0.7) becomes "1" at point
    // 1. A negative count gives zero.
    bool roundUp = count >= 0 && number.digits[static_cast<size_t>(count)] >= '5';
    number.digits.erase(count < 0 ? 0 : static_cast<size_t>(count));
    if (roundUp) {
        int i = static_cast<int>(number.digits.size()) - 1;
        for (; i >= 0 && number.digits[static_cast<size_t>(i)] == '9'; --i)
            number.digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++number.digits[static_cast<size_t>(i)];
        } else {
            // Every kept digit was a 9: "996" at point 1, cut to two digits, turns into "00", then
            // "100" at point 2, which is 10.
            number.digits.insert(number.digits.begin(), '1');
            ++number.pointPosition;
        }
    }
    TrimTrailingZeros(number);
}

std::string GeneralFloatLayout(const DecimalDigits& number, char separator)
{
    std::string text = number.negative ? "-" : "";
    const std::string& d = number.digits;
    const int point = number.pointPosition;
    // 0.0001 has its point at -3 and stays fixed; 0.00001 has it at -4 and becomes "1E-5".
    if (point > 15 || point < -3) {
        text += d[0];
        if (d.size() > 1) {
            text += separator;
            text.append(d, 1);
        }
        text += 'E';
        text += std::to_string(point - 1);
    } else if (point <= 0) {
        text += '0';
        text += separator;
        text.append(static_cast<size_t>(-point), '0');
        text += d;
    } else {
        text.append(d, 0, static_cast<size_t>(point));
        if (static_cast<int>(d.size()) < point)
            text.append(static_cast<size_t>(point) - d.size(), '0');
        if (static_cast<int>(d.size()) > point) {
            text += separator;
            text.append(d, static_cast<size_t>(point));
        }
    }
    return text;
}
