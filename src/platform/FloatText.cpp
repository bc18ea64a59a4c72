// The framework's plain conversions between numbers and text.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/DecimalDigits.h"
#include "platform/FormatFloat.h"

namespace {
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    DecimalDigits number = ToDecimalDigits(value);
    RoundDigits(number, kSignificantDigits);
    if (number.IsZero())
        return "0";
    std::string text = number.negative ? "-" : "";
    const std::string& d = number.digits;
    int point = number.pointPosition;
    if (point > 15 || point < -3) {
        // Scientific as the framework writes it: "1,5E20", "1E-5".
        text += d[0];
        if (d.size() > 1) {
            text += DecimalSeparator();
            text.append(d, 1);
        }
        text += 'E';
        text += std::to_string(point - 1);
    } else if (point <= 0) {
        text += '0';
        text += DecimalSeparator();
        text.append(static_cast<size_t>(-point), '0');
        text += d;
    } else {
        text.append(d, 0, static_cast<size_t>(point));
        if (static_cast<int>(d.size()) < point)
            text.append(static_cast<size_t>(point) - d.size(), '0');
        if (static_cast<int>(d.size()) > point) {
            text += DecimalSeparator();
            text.append(d, static_cast<size_t>(point));
        }
    }
    return text;
}

bool TryStrToFloat(std::string_view text, double& value)
{
    text = TrimBlanks(text);
    // Checked here rather than left to from_chars: only the locale's separator
    // counts, and "inf", "nan" and hexadecimal floats are not numbers here.
    std::string plain;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int mantissaDigits = 0;
    int magnitude = 0; // decimal position of the first significant digit, roughly
    bool seenPoint = false, seenSignificant = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            ++mantissaDigits;
            if (c != '0')
                seenSignificant = true;
            if (!seenPoint && seenSignificant)
                ++magnitude;
            else if (seenPoint && !seenSignificant)
                --magnitude;
            plain += c;
        } else if (c == DecimalSeparator() && !seenPoint) {
            seenPoint = true;
            plain += '.';
        } else {
            break;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        std::string exponent;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponent += text[i++];
        size_t digitsStart = i;
        while (i < text.size() && IsDigit(text[i]))
            exponent += text[i++];
        if (i == digitsStart)
            return false;
        plain += exponent;
        int exp = 0;
        std::from_chars(exponent.data() + (exponent[0] == '+'), exponent.data() + exponent.size(), exp);
        magnitude += exp;
    }
    if (i != text.size())
        return false;
    double result = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (ec == std::errc::result_out_of_range) {
        if (magnitude > 0)
            return false; // too large for a double
        result = 0;       // too small: it is zero
    } else if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(result)) {
        return false;
    }
    value = negative ? -result : result;
    return true;
}

int StrToIntDef(std::string_view text, int defaultValue)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hex = false;
    if (!text.empty() && text.front() == '$') {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty())
        return defaultValue;
    std::uint64_t magnitude = 0;
    // Hexadecimal covers the 32 bits as they stand ("$FFFFFFFF" is -1); decimal
    // must fit a signed 32-bit number.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (char c : text) {
        int digit = hex ? HexValue(c) : (IsDigit(c) ? c - '0' : -1);
        if (digit < 0)
            return defaultValue;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return defaultValue;
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<int>(bits);
}
