/*
 * Converts text typed by the user into the raw word of a register, with one entry function for
 * each of the two parameter maps. Both switch on the parameter's type and hand the text to a
 * shared helper for floats, integers or characters. Integers are parsed and range-checked in 64
 * bits and only then narrowed, so a value that is too large is refused instead of wrapping.
 * Failures leave through the two refusal helpers, a format message or the float conversion's own
 * exception. The text argument may be rewritten on the way, so callers should read it again
 * afterwards.
 */
#include "window/binding/TextToValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>

#include "device/Param.h"
#include "lib/Exception.h"
#include "lib/IntegerFormat.h"
#include "lib/ValueConversion.h"
#include "platform/FormatFloat.h"
#include "platform/StringTable.h"

namespace {
constexpr int kNotNumberText = 149;  // "Недопустимое значение: "
constexpr int kOutOfRangeText = 150; // " выходит за пределы допустимых значений: "
constexpr int kFloatBound = 100000000;

// Both ends are allowed values. The 64-bit fields hold signed limits and 4000000000 alike.
struct Range {
    std::int64_t min, max;
};

[[noreturn]] void RefuseNotNumber(const std::string& text)
{
    throw Exception(LoadStr(kNotNumberText) + text);
}

// Typing 70000 for a 16-bit register ends the message with "-32768..65535".
[[noreturn]] void RefuseOutOfRange(const std::string& text, Range range)
{
    throw Exception(text + LoadStr(kOutOfRangeText) + std::to_string(range.min) + ".." + std::to_string(range.max));
}

// A decimal integer of any width that int64 holds (blanks before it, an
// optional sign), else what the framework's integer conversion reads
// (hexadecimal with "0x" or "$"); nullopt when neither reads the whole text.
std::optional<std::int64_t> ParseInteger(const std::string& text)
{
    std::string_view digits(text);
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are removed first.
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        return value;
    // Two defaults tell a refusal from a text that reads as one of them.
    const int first = StrToIntDef(text, 0);
    // "abc" returns 0 and then 1, hence a refusal; "$1F" returns 31 both times, hence a value.
    if (first != StrToIntDef(text, 1))
        return std::nullopt;
    return first;
}

std::int64_t IntegerInRange(const std::string& text, Range range)
{
    const std::optional<std::int64_t> value = ParseInteger(text);
    if (!value)
        RefuseNotNumber(text);
    if (*value < range.min || *value > range.max)
        RefuseOutOfRange(text, range);
    return *value;
}

// Returns the bit pattern of the float, not its integer part. The text is passed by reference
// because the conversion may rewrite it.
std::uint32_t FloatBits(std::string& text)
{
    float value = 0;
    StrToValueOrThrow(text, 'f', -kFloatBound, kFloatBound, &value);
    return tRawValue::FromFloat(value).word;
}

// The two characters of a text register; every byte that is no printable
// ASCII character (a control character, a blank, any part of a non-ASCII
// letter) becomes a space, one per letter.
std::uint32_t TwoCharacters(std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size() && out.size() < 2;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 1;
        // The lead byte of a UTF-8 sequence gives its length, so the whole letter is skipped at
        // once: "Я1" becomes " 1", not two spaces.
        if (byte >= 0xC0)
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        out.push_back(byte > 32 && byte < 0x80 ? static_cast<char>(byte) : ' ');
        i += length;
    }
    // A short text is padded before it is packed: "A" becomes "A ", which is 0x41 * 256 + 0x20 =
    // 16672.
    out.resize(2, ' ');
    text = out;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(out[0])) * 256u + static_cast<unsigned char>(out[1]);
}

constexpr Range kRegisterRange{-32768, 65535};
constexpr Range kInt32Range{-2147483647, 2147483647};

// Tells whether the scan stopped at the format's width in the middle of a number: with width 3,
// "12345" stops before the 4. Hexadecimal digits count for 'i' as well, since that conversion also
// reads hexadecimal.
bool MoreDigitsAfter(const IntegerFormat& parsed, const std::string& text, std::size_t end)
{
    if (end >= text.size())
        return false;
    const auto next = static_cast<unsigned char>(text[end]);
    const bool hex = parsed.conversion == 'x' || parsed.conversion == 'X' || parsed.conversion == 'i';
    return hex ? std::isxdigit(next) != 0 : std::isdigit(next) != 0;
}

// Gives the scanned bits the sign their conversion implies, for the range check: 0xFFFFFFFF is -1
// under 'd' and fits a register, but 4294967295 under an unsigned conversion and is refused.
std::int64_t Scanned(const IntegerFormat& parsed, std::uint32_t bits)
{
    const bool isSigned = parsed.conversion == 'd' || parsed.conversion == 'i';
    return isSigned ? static_cast<std::int64_t>(static_cast<std::int32_t>(bits)) : static_cast<std::int64_t>(bits);
}
} // namespace

tRawValue PmTextToRaw(const tParam& param, const std::string& format, std::string& text)
{
    switch (param.type) {
    case PM_TYPE_FLOAT: {
        // Lowered in a copy, so "NaN" stays in the text as typed.
        std::string lower = text;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        return lower == "nan" ? tRawValue(kNanPattern) : tRawValue(FloatBits(text));
    }
    case PM_TYPE_CHARS:
        return TwoCharacters(text);
    case PM_TYPE_UINT16:
    case PM_TYPE_INT32: {
        const bool wide = param.type == PM_TYPE_INT32;
        // An empty or refused format leaves this empty, and the text is read as a plain integer
        // below.
        if (const std::optional<IntegerFormat> parsed = format.empty() ? std::nullopt : ParseIntegerFormat(format)) {
            const IntegerScan scan = ScanIntegerPattern(format, text);
            // Digits past the format's width would be dropped, not written.
            if (scan.status != IntegerScan::Converted || MoreDigitsAfter(*parsed, text, scan.end))
                throw Exception("Строка " + text + " не является числом в формате " + format);
            if (scan.overflow)
                RefuseOutOfRange(text, wide ? kInt32Range : kRegisterRange);
            if (wide)
                return scan.value;
            if (const std::int64_t value = Scanned(*parsed, scan.value);
                value < kRegisterRange.min || value > kRegisterRange.max)
                RefuseOutOfRange(text, kRegisterRange);
            return scan.value & 0xFFFFu;
        }
        const std::int64_t value = IntegerInRange(text, wide ? kInt32Range : kRegisterRange);
        // The mask folds negative input into the 16-bit word: -5 is stored as 65531.
        return wide ? static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value) & 0xFFFFu;
    }
    default:
        return 0;
    }
}

tRawValue MmTextToRaw(const tParam& param, std::string& text)
{
    // Narrowing comes after the range check and keeps two's complement, so -2 becomes 0xFFFFFFFE
    // for both signed types.
    const auto integer = [&text](Range range) { return static_cast<std::uint32_t>(IntegerInRange(text, range)); };
    switch (param.type) {
    case DSP_TYPE_FLOAT:
        return FloatBits(text);
    case DSP_TYPE_INT32:
        return integer({-2000000000, 2000000000});
    case DSP_TYPE_UINT32:
        return integer({0, 4000000000});
    case DSP_TYPE_UINT16:
        return integer({0, 65535});
    case DSP_TYPE_INT16:
        return integer({-32768, 32767});
    case DSP_TYPE_UINT8:
        return integer({0, 255});
    case DSP_TYPE_DOTTED:
        return ParseDottedVersion(text);
    default:
        return 0;
    }
}

std::uint32_t ParseDottedVersion(const std::string& text)
{
    std::uint32_t parts[3] = {};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t dot = i < 2 ? text.find('.', start) : text.size();
        if (dot == std::string::npos)
            RefuseNotNumber(text);
        const std::string_view part = std::string_view(text).substr(start, dot - start);
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
        const std::uint32_t limit = i < 2 ? 255 : 9;
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || parts[i] > limit)
            RefuseNotNumber(text);
        start = dot + 1;
    }
    // "1.2.3" gives 1 + 512 + 65536 * 51 = 3342849, or 0x330201.
    return parts[0] + 256u * parts[1] + 65536u * (parts[2] + 48u);
}
