/*
 * Turns INI value text into numbers and back without consulting the process locale, since
 * std::from_chars and std::to_chars do the conversion. Both parsers accept the text only as a
 * whole and answer nullopt otherwise, which ReadIniInteger turns into its caller's default.
 * FormatIniFloat goes the other way: it takes the shortest digits apart and leaves the notation to
 * GeneralFloatLayout.
 */
#include "platform/IniValueText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/DecimalDigits.h"
#include "platform/IniDocument.h"

std::optional<int> ParseIniInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16, text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        base = 16, text.remove_prefix(1);
    }
    // Refuses a second sign, as in "--5" or "$-1", and a prefix with no digits after it.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFu) return std::nullopt;
        // The subtraction wraps in 64 bits and the cast keeps the low 32: "-$1" gives 0xFFFFFFFF,
        // that is -1.
        const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
        return static_cast<int>(bits);
    }
    // The negative range reaches one further: "-2147483648" passes, "2147483648" does not.
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude));
}

std::optional<double> ParseIniFloat(std::string_view text)
{
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // from_chars takes a minus itself, so without this check "+-1" would read as -1.
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    std::string number(text);
    for (char& c : number) {
        if (c == ',') c = '.';
    }
    if (number.empty()) return std::nullopt;
    double value = 0;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(number.data(), last, value, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", hence the finite check. "1,234.5" has become
    // "1.234.5" and fails because parsing stops at the second point.
    if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string FormatIniFloat(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";

    // Shortest round-trip digits: "d.ddde+XX" or "de+XX".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value), std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    DecimalDigits number;
    number.negative = value < 0;
    number.digits = text.substr(0, e);
    std::erase(number.digits, '.');
    // Counts the digits before the point: 1234.5 arrives as "1.2345e+03", giving digits "12345"
    // and position 4; 0.05 gives "5" and -1.
    number.pointPosition = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return GeneralFloatLayout(number, ',');
}

int ReadIniInteger(const IniDocument& document, std::string_view section, std::string_view key, int defaultValue)
{
    const std::string* value = document.FindValue(section, key);
    return value ? ParseIniInteger(*value).value_or(defaultValue) : defaultValue;
}
