/*
 * Converts numbers to texts and back with the comma as decimal separator. Reading trims the
 * blanks, then either rewrites a decimal text into the form std::from_chars accepts or checks that
 * a whole number is only a sign and digits, so the user's locale plays no part. Writing goes
 * through a stream with the comma locale, through std::to_chars, or through a mask whose regional
 * separator is then exchanged. A text that fails any check ends in a ValueTextError with a message
 * from the string table.
 */
#include "MeasureModuleWizard/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "MeasureModuleWizard/WizardRecordTexts.h"
#include "lib/CommaLocale.h"
#include "platform/FormatFloat.h"

namespace {
template <class T>
std::string StreamText(T value)
{
    std::ostringstream out;
    out.imbue(CommaLocale());
    out << value;
    return out.str();
}

// The result is a view into the caller's characters and lives only as long as they do. A text of
// blanks alone comes back empty, which both readers refuse.
std::string_view Trimmed(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

// [sign] digits [',' digits] [e|E [sign] digits], with a digit somewhere in the
// mantissa; returns the text in the form from_chars reads (point, no '+').
std::optional<std::string> DecimalCommaNumber(std::string_view text)
{
    // "-3,5E+2" passes through as "-3.5e2": the minus is copied, the comma becomes a point and the
    // plus of the exponent is dropped.
    std::size_t at = 0;
    std::string plain;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        if (text[at] == '-')
            plain += '-';
        ++at;
    }
    const std::size_t intStart = at;
    at = SkipDigits(text, at);
    std::size_t digits = at - intStart;
    plain.append(text.substr(intStart, at - intStart));
    if (at < text.size() && text[at] == ',') {
        const std::size_t fracStart = ++at;
        at = SkipDigits(text, at);
        digits += at - fracStart;
        plain += '.';
        plain.append(text.substr(fracStart, at - fracStart));
    }
    // Digits on both sides of the comma are counted together, so ",5" and "5," pass while a lone
    // sign or comma does not.
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        plain += 'e';
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            if (text[at] == '-')
                plain += '-';
            ++at;
        }
        const std::size_t expStart = at;
        at = SkipDigits(text, at);
        // "2e" and "2e+" are refused as a whole rather than read as 2.
        if (at == expStart)
            return std::nullopt;
        plain.append(text.substr(expStart, at - expStart));
    }
    // Whatever stopped the scan is still unread here, such as the point in "12.5".
    if (at != text.size())
        return std::nullopt;
    return plain;
}

template <class T>
T WholeNumber(const std::string& text)
{
    using Limits = std::numeric_limits<T>;
    const std::string_view number = Trimmed(text);
    std::string_view digits = number;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The sign is already taken off, so a second one, as in "+-5", fails here like any other
    // character that is not a digit.
    const bool wellFormed = !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
    long long value = 0;
    bool inRange = false;
    if (wellFormed) {
        unsigned long long magnitude = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
        // The magnitude of a negative number may be one larger than the maximum: for int,
        // 2147483648 is accepted after a minus and refused without it. This bound also keeps the
        // casts to long long below from overflowing.
        inRange = error == std::errc() && end == digits.data() + digits.size() &&
                  magnitude <= static_cast<unsigned long long>(Limits::max()) + (negative ? 1ull : 0ull);
        if (inRange)
            value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        // For the unsigned types "-1" passes the magnitude test and is refused here, because the
        // minimum is 0; "-0" reads as 0.
        inRange = inRange && value >= static_cast<long long>(Limits::min()) &&
                  value <= static_cast<long long>(Limits::max());
    }
    // Malformed and out-of-range texts get the same message, which names the limits of T, for
    // instance 0 and 65535 for unsigned short.
    if (!inRange)
        throw ValueTextError(WholeNumberExpected(static_cast<long long>(Limits::min()),
                                                 static_cast<unsigned long long>(Limits::max())));
    return static_cast<T>(value);
}
} // namespace

template <> std::string ToString<unsigned int>(unsigned int value) { return std::to_string(value); }
template <> std::string ToString<unsigned short>(unsigned short value) { return std::to_string(value); }
template <> std::string ToString<int>(int value) { return std::to_string(value); }
template <> std::string ToString<double>(double value) { return StreamText(value); }
template <> std::string ToString<float>(float value) { return StreamText(static_cast<double>(value)); }

std::string ToExactString(float value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // If the conversion failed, the text is built from an empty range, since the end pointer then
    // does not mark a finished number.
    std::string text(buffer, error == std::errc() ? end : buffer);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string ToMaskedString(std::string_view mask, double value)
{
    std::string text = FormatFloat(mask, value);
    // The mask's separator is the regional one; the files and grids want the comma.
    const char regional = DecimalSeparator();
    if (regional != ',')
        std::replace(text.begin(), text.end(), regional, ',');
    return text;
}

template <> float FromString<float>(const std::string& text)
{
    const auto plain = DecimalCommaNumber(Trimmed(text));
    if (!plain)
        throw ValueTextError(DecimalNumberExpected());
    // The text is read as a double and compared with the float limits before the cast, because
    // converting a double beyond the float range is undefined. "1e39" is a valid double but is
    // refused here; "1e-50" passes and becomes 0.
    double value = 0.0;
    auto [end, error] = std::from_chars(plain->data(), plain->data() + plain->size(), value);
    const bool fits = error == std::errc() && end == plain->data() + plain->size() && std::isfinite(value) &&
                      std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
    if (!fits)
        throw ValueTextError(NumberOutOfRange());
    return static_cast<float>(value);
}

template <> unsigned int FromString<unsigned int>(const std::string& text) { return WholeNumber<unsigned int>(text); }
template <> unsigned short FromString<unsigned short>(const std::string& text)
{
    return WholeNumber<unsigned short>(text);
}
template <> int FromString<int>(const std::string& text) { return WholeNumber<int>(text); }
