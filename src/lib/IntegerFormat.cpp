/*
 * Turns a printf-style pattern with one integer conversion into an IntegerFormat, then uses that
 * to print a 32-bit value or to read one out of text. FormatIntegerPattern and ScanIntegerPattern
 * both start with ParseIntegerFormat and go no further when it refuses. Printing and scanning
 * share BaseOf and IsSigned, so a conversion letter means the same in both. No state is kept
 * between calls; the helpers pass a position forward by reference.
 */
#include "lib/IntegerFormat.h"

#include <cctype>
#include <cstring>

namespace {

bool IsConversion(char c)
{
    // strchr also finds the terminating zero of its string, so without the first test a NUL byte
    // in the pattern would pass as a conversion.
    return c != '\0' && std::strchr("diuxXo", c) != nullptr;
}

// Reads a decimal number of at most kMaxIntegerFormatWidth; false when larger.
bool ReadCount(std::string_view format, std::size_t& i, int& count)
{
    // No digits leave 0 and still succeed, so "%d" gets width 0 and "%.d" gets precision 0.
    count = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        count = count * 10 + (format[i] - '0');
        // Checking after every digit keeps count at 649 at most (64 * 10 + 9), so a long run of
        // digits cannot overflow the int.
        if (count > kMaxIntegerFormatWidth)
            return false;
        ++i;
    }
    return true;
}

// Literal text up to the next lone '%'; "%%" becomes '%'. Stops at `i` on the
// '%' of a conversion, or at the end.
void ReadLiteral(std::string_view format, std::size_t& i, std::string& out)
{
    while (i < format.size()) {
        if (format[i] == '%') {
            if (i + 1 < format.size() && format[i + 1] == '%') {
                out += '%';
                i += 2;
                continue;
            }
            return;
        }
        out += format[i++];
    }
}

std::string Digits(std::uint32_t magnitude, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // Digits come lowest first and go in at the front: 26 in base 16 gives 'a', then '1', hence
    // "1a". The loop body runs once even for 0, which gives "0".
    do {
        text.insert(text.begin(), digits[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    return text;
}

unsigned BaseOf(char conversion)
{
    switch (conversion) {
    case 'x':
    case 'X':
        return 16;
    case 'o':
        return 8;
    default:
        return 10;
    }
}

bool IsSigned(char conversion) { return conversion == 'd' || conversion == 'i'; }

} // namespace

std::optional<IntegerFormat> ParseIntegerFormat(std::string_view format)
{
    IntegerFormat result;
    std::size_t i = 0;
    ReadLiteral(format, i, result.prefix);
    if (i >= format.size())
        return std::nullopt; // no conversion at all
    ++i;                     // the '%'
    // A leading 0 is taken here as a flag, before the width is read: "%02d" gives zeroPad and
    // width 2.
    for (; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '-')
            result.leftAlign = true;
        else if (c == '+')
            result.plusSign = true;
        else if (c == ' ')
            result.spaceSign = true;
        else if (c == '#')
            result.alternate = true;
        else if (c == '0')
            result.zeroPad = true;
        else
            break;
    }
    if (!ReadCount(format, i, result.width))
        return std::nullopt;
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (!ReadCount(format, i, result.precision))
            return std::nullopt;
    }
    if (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
        result.length = format[i++];
        // "hh", "ll" and the like read other widths than the one value.
        if (i < format.size() && (format[i] == 'h' || format[i] == 'l'))
            return std::nullopt;
    }
    if (i >= format.size() || !IsConversion(format[i]))
        return std::nullopt; // "%s", "%n", "%*d", "%f", a cut-off conversion
    result.conversion = format[i++];
    ReadLiteral(format, i, result.suffix);
    if (i < format.size())
        return std::nullopt; // a second conversion
    return result;
}

std::string FormatInteger(const IntegerFormat& format, std::uint32_t bits)
{
    const bool isSigned = IsSigned(format.conversion);
    // The cut to 16 bits comes before the sign test: for 0x1FFFF, "%hd" sees -1 and "%hu" sees
    // 65535.
    if (format.length == 'h')
        bits = isSigned ? static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(bits)))
                        : (bits & 0xFFFFu);
    const bool negative = isSigned && static_cast<std::int32_t>(bits) < 0;
    // Negating as unsigned also works for 0x80000000, whose magnitude 2147483648 does not fit in
    // int32_t.
    const std::uint32_t magnitude = negative ? 0u - bits : bits;
    const unsigned base = BaseOf(format.conversion);

    // An explicit precision of 0 prints nothing for 0, as printf does.
    std::string digits = format.precision == 0 && magnitude == 0 ? std::string()
                                                                : Digits(magnitude, base, format.conversion == 'X');
    if (format.precision > 0 && static_cast<int>(digits.size()) < format.precision)
        digits.insert(0, static_cast<std::size_t>(format.precision) - digits.size(), '0');
    std::string lead;
    if (isSigned)
        lead = negative ? "-" : format.plusSign ? "+" : format.spaceSign ? " " : "";
    // This runs after the precision zeros, so 8 becomes "010" with "%#o" and gets no second zero
    // with "%#.3o".
    if (format.alternate) {
        if (base == 8 && (digits.empty() || digits.front() != '0'))
            digits.insert(0, 1, '0');
        else if (base == 16 && magnitude != 0)
            lead += format.conversion == 'X' ? "0X" : "0x";
    }

    std::string body = lead + digits;
    const auto width = static_cast<std::size_t>(format.width);
    if (body.size() < width) {
        // Left alignment beats zero padding, and a given precision turns zero padding off. Zeros
        // go in behind the sign or "0x": 255 with "%#06x" has the body "0xff", pad 2, and becomes
        // "0x00ff".
        const std::size_t pad = width - body.size();
        if (format.leftAlign)
            body.append(pad, ' ');
        else if (format.zeroPad && format.precision < 0)
            body.insert(lead.size(), pad, '0');
        else
            body.insert(0, pad, ' ');
    }
    return format.prefix + body + format.suffix;
}

std::optional<std::string> FormatIntegerPattern(std::string_view format, std::uint32_t bits)
{
    const std::optional<IntegerFormat> parsed = ParseIntegerFormat(format);
    if (!parsed)
        return std::nullopt;
    return FormatInteger(*parsed, bits);
}

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Matches literal format text against the text as the C scan does. False when
// the text differs; `ended` tells that the text ran out first.
bool MatchLiteral(std::string_view literal, std::string_view text, std::size_t& pos, bool& ended)
{
    for (std::size_t i = 0; i < literal.size(); ++i) {
        // One white space character in the pattern takes a whole run of it in the text, or none,
        // so it cannot fail even at the end of the text.
        if (IsSpace(literal[i])) {
            while (pos < text.size() && IsSpace(text[pos]))
                ++pos;
            continue;
        }
        if (pos >= text.size()) {
            ended = true;
            return false;
        }
        if (text[pos] != literal[i])
            return false;
        ++pos;
    }
    return true;
}

} // namespace

IntegerScan ScanIntegerPattern(std::string_view formatText, std::string_view text)
{
    IntegerScan result;
    const std::optional<IntegerFormat> format = ParseIntegerFormat(formatText);
    if (!format) {
        result.status = IntegerScan::BadFormat;
        return result;
    }
    std::size_t pos = 0;
    bool ended = false;
    if (!MatchLiteral(format->prefix, text, pos, ended)) {
        result.status = ended ? IntegerScan::EndOfText : IntegerScan::NoMatch;
        return result;
    }
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    if (pos >= text.size()) {
        result.status = IntegerScan::EndOfText;
        return result;
    }

    // The width counts the sign and a "0x" too, but not the white space skipped above: "%3d" on
    // "-123" reads "-12". Width 0 means no limit.
    const std::size_t limit = format->width > 0 ? pos + static_cast<std::size_t>(format->width) : text.size();
    const std::size_t end = limit < text.size() ? limit : text.size();
    bool negative = false;
    if (pos < end && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    unsigned base = BaseOf(format->conversion);
    const bool autoBase = format->conversion == 'i';
    // A "0x" is taken for hexadecimal conversions, and gives the base for "%i";
    // a leading 0 makes "%i" octal.
    if ((base == 16 || autoBase) && pos + 1 < end && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
        pos + 2 < end && DigitValue(text[pos + 2]) < 16) {
        base = 16;
        // The prefix is skipped only when a hex digit follows it within the width; for "0xg" the 0
        // is read as the number and scanning stops at the x.
        pos += 2;
    } else if (autoBase && pos < end && text[pos] == '0') {
        // The 0 itself stays unread, so that a lone "0" still counts as a digit and converts.
        base = 8;
    }

    std::uint64_t magnitude = 0;
    bool any = false;
    for (; pos < end && DigitValue(text[pos]) < static_cast<int>(base); ++pos) {
        any = true;
        // Past 32 bits the value only wraps; keep the accumulator bounded.
        magnitude = magnitude * base + static_cast<unsigned>(DigitValue(text[pos]));
        // Tested before the mask below and kept once set. 4294967296 makes 0x100000000: overflow,
        // with value 0.
        result.overflow = result.overflow || magnitude > 0xFFFFFFFFull;
        // Dropping high bits does not change the result: the low 32 bits of magnitude * base +
        // digit depend only on the low 32 bits of magnitude.
        magnitude &= 0xFFFFFFFFFFull;
    }
    if (!any) {
        result.status = IntegerScan::NoMatch;
        return result;
    }
    // The sign is applied modulo 2^32, for unsigned conversions too: "-1" gives 0xFFFFFFFF, and
    // the 'h' cut after it gives 0xFFFF for "%hu".
    std::uint32_t value = static_cast<std::uint32_t>(magnitude);
    if (negative)
        value = 0u - value;
    if (format->length == 'h')
        value = IsSigned(format->conversion)
                    ? static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)))
                    : (value & 0xFFFFu);
    result.status = IntegerScan::Converted;
    result.value = value;
    result.end = pos;
    return result;
}
