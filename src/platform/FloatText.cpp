// The framework's plain conversions between numbers and text.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/DecimalDigits.h"
#include "platform/FormatFloat.h"
#include "platform/IniValueText.h"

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

// Far beyond any double's decimal exponent (about -324..308), so that clamping
// to it never changes whether a number overflows or underflows.
constexpr long long kExponentLimit = 1'000'000'000;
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
    return GeneralFloatLayout(number, DecimalSeparator());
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
    // Decimal position of the first significant digit, roughly: it tells an
    // overflow from an underflow when the conversion gives neither. Wide and
    // saturated, so that no typed exponent can overflow it.
    long long magnitude = 0;
    bool seenPoint = false, seenSignificant = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (IsDigit(c)) {
            ++mantissaDigits;
            if (c != '0')
                seenSignificant = true;
            if (!seenPoint && seenSignificant)
                magnitude = std::min(magnitude + 1, kExponentLimit);
            else if (seenPoint && !seenSignificant)
                magnitude = std::max(magnitude - 1, -kExponentLimit);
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
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            plain += text[i++];
        }
        const size_t digitsStart = i;
        long long exponent = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            plain += text[i];
            exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentLimit);
        }
        if (i == digitsStart)
            return false;
        magnitude += negativeExponent ? -exponent : exponent;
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
    return ParseIniInteger(text).value_or(defaultValue);
}
