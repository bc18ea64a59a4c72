/*
 * Checks a printf-like formatter and scanner limited to one 32-bit integer conversion per pattern.
 * Formatting is compared with the C library over a grid of patterns and values. Scanning is
 * checked against fixed expectations, with the C library as a second opinion where it applies. The
 * last test joins the two by scanning what was formatted.
 */
#include "lib/IntegerFormat.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The C library is the reference for formats the parser accepts; only these
// fixed, trusted formats reach it, and only here.
std::string Reference(const std::string& format, std::uint32_t bits)
{
    // The parse result is dereferenced unchecked, so callers must pass only formats the parser
    // accepts.
    const IntegerFormat parsed = *ParseIntegerFormat(format);
    char buffer[256];
    // The argument type passed to snprintf has to match the conversion: int for d and i, unsigned
    // for the others.
    const bool isSigned = parsed.conversion == 'd' || parsed.conversion == 'i';
    std::string cFormat = format;
    // "l" is 32 bits on the files' home platform; glibc's long is 64.
    if (parsed.length == 'l')
        cFormat.erase(cFormat.find('l'), 1);
    if (isSigned)
        std::snprintf(buffer, sizeof buffer, cFormat.c_str(), static_cast<int>(bits));
    else
        std::snprintf(buffer, sizeof buffer, cFormat.c_str(), static_cast<unsigned>(bits));
    return buffer;
}

TEST(IntegerFormat, FormatsAsPrintfForEveryAcceptedForm)
{
    const std::vector<std::string> formats = {
        "%d",    "%i",     "%u",     "%x",      "%X",     "%o",     "%02d",    "20%02d", "%04d",   "0x%04X",
        "0x%02X", "%-6d|", "%+d",    "% d",     "%#x",    "%#X",    "%#o",     "%.3d",   "%8.3d",  "%-8.3x",
        "%.0d",  "%+05d",  "% 05d",  "%hd",     "%hu",    "%hx",    "%ld",     "%lu",    "a%%b%dc%%", "%#.0o",
        "%05.2d", "%-05d", "%#08x",  "%+u",     "% x"};
    // The values sit around the 16-bit and 32-bit sign limits. For example, 0x8000 is 32768 under
    // %d but -32768 under %hd, and 0xFFFFFFFB prints as -5 under %d. Zero matters for "%.0d",
    // which prints no digits for it.
    const std::vector<std::uint32_t> values = {0, 1, 7, 255, 0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x7FFFFFFF,
                                               0x80000000, 0xFFFFFFFB, 0xFFFFFFFF};
    for (const std::string& format : formats) {
        // ASSERT rather than EXPECT, because the loop below dereferences results that exist only
        // for accepted formats.
        ASSERT_TRUE(ParseIntegerFormat(format)) << format;
        for (const std::uint32_t value : values)
            EXPECT_EQ(*FormatIntegerPattern(format, value), Reference(format, value)) << format << " " << value;
    }
}

TEST(IntegerFormat, RefusesEverythingButOneIntegerConversion)
{
    // These have no conversion, more than one, an unsupported type or length, a "*" or positional
    // argument, a stray "%", or a number that is too large. Width and precision both end at 64, as
    // the two accepted formats after the loop show.
    for (const char* format : {"", "abc", "%%", "%s", "%n", "%d%d", "%*d", "%f", "%e", "%c", "%p", "%", "abc%",
                               "%5", "%.d%s", "%hhd", "%lld", "%ls", "%d %n", "%999d", "%.65d", "%1$d", "%q",
                               "%d%"}) {
        EXPECT_FALSE(ParseIntegerFormat(format)) << format;
        EXPECT_FALSE(FormatIntegerPattern(format, 1)) << format;
        EXPECT_EQ(ScanIntegerPattern(format, "1").status, IntegerScan::BadFormat) << format;
    }
    EXPECT_TRUE(ParseIntegerFormat("%64d"));
    EXPECT_TRUE(ParseIntegerFormat("%.64d"));
}

TEST(IntegerFormat, ScansWhatItPrints)
{
    // The value is compared only for Converted; the other rows just carry a 0.
    struct Case {
        const char* format;
        const char* text;
        IntegerScan::Status status;
        std::uint32_t value;
    };
    // In "0x%04X" the literal part must match first: "1A2B" fails on it, while "0x" matches and
    // then runs out of text. Leading blanks do not use up the width, so "%04d" reads all of "-005"
    // from "  -005". Under %hd, 65535 becomes -1 and is widened with its sign to 0xFFFFFFFF.
    const Case cases[] = {
        {"0x%04X", "0x1A2B", IntegerScan::Converted, 6699},
        {"0x%04X", "1A2B", IntegerScan::NoMatch, 0},
        {"0x%04X", "0x", IntegerScan::EndOfText, 0},
        {"20%02d", "2007", IntegerScan::Converted, 7},
        {"20%02d", "20123", IntegerScan::Converted, 12}, // the width stops the scan
        {"%04d", "  -005", IntegerScan::Converted, static_cast<std::uint32_t>(-5)},
        {"%d", "", IntegerScan::EndOfText, 0},
        {"%d", "   ", IntegerScan::EndOfText, 0},
        {"%d", "abc", IntegerScan::NoMatch, 0},
        {"%d", "12abc", IntegerScan::Converted, 12},
        {"%u", "4294967295", IntegerScan::Converted, 0xFFFFFFFF},
        {"%u", "4294967296", IntegerScan::Converted, 0}, // wraps as a 32-bit target does
        {"%i", "0x10", IntegerScan::Converted, 16},
        {"%i", "010", IntegerScan::Converted, 8},
        {"%x", "0xff", IntegerScan::Converted, 255},
        {"%o", "17", IntegerScan::Converted, 15},
        {"%hd", "65535", IntegerScan::Converted, 0xFFFFFFFF},
        {"a %d", "a    5", IntegerScan::Converted, 5},
        {"%%%d", "%42", IntegerScan::Converted, 42},
        {"%d", "99999999999999999999999", IntegerScan::Converted, 0}, // never overflows the reader
    };
    for (const Case& c : cases) {
        const IntegerScan scan = ScanIntegerPattern(c.format, c.text);
        EXPECT_EQ(scan.status, c.status) << c.format << " / " << c.text;
        // The long row of nines is checked for its status alone, so its listed 0 is not an
        // expected value.
        if (c.status == IntegerScan::Converted && std::string(c.text).size() < 20) {
            EXPECT_EQ(scan.value, c.value) << c.format << " / " << c.text;
            // Formats with "h" are left out of the comparison, since sscanf stores only a short
            // for them and not the whole variable.
            unsigned reference = 0;
            // The C scan agrees wherever its result is defined.
            if (std::sscanf(c.text, c.format, &reference) == 1 && std::string(c.format).find('h') == std::string::npos) {
                EXPECT_EQ(scan.value, reference) << c.format << " / " << c.text;
            }
        }
    }
}

TEST(IntegerFormat, ScanTellsWhereTheNumberEndedAndWhetherItWrapped)
{
    // The end is an offset into the whole text, literal part included: "20123" stops at 4, after
    // "20" and two digits. 4294967295 is the largest unsigned 32-bit value, so one more sets the
    // overflow flag although the scan still counts as converted.
    const struct {
        const char* format;
        const char* text;
        std::size_t end;
        bool overflow;
    } cases[] = {
        {"20%02d", "20123", 4, false}, {"%d", "12abc", 2, false},     {"0x%04X", "0x1A2B", 6, false},
        {"%u", "4294967295", 10, false}, {"%u", "4294967296", 10, true}, {"%d", "-99999999999", 12, true},
    };
    for (const auto& c : cases) {
        const IntegerScan scan = ScanIntegerPattern(c.format, c.text);
        ASSERT_EQ(scan.status, IntegerScan::Converted) << c.text;
        EXPECT_EQ(scan.end, c.end) << c.text;
        EXPECT_EQ(scan.overflow, c.overflow) << c.text;
    }
}

TEST(IntegerFormat, RoundTripsEveryDisplayFormatOfTheTables)
{
    // The width bounds the scan too, as in the C library: values that fit it come back.
    const std::pair<const char*, std::vector<std::uint32_t>> cases[] = {
        {"%02d", {0, 5, 99}},       {"20%02d", {0, 7, 99}},        {"%04d", {0, 42, 9999}},
        {"0x%04X", {0, 255, 4660, 0xFFFF}}, {"0x%02X", {0, 0x1F, 0xFF}},
    };
    // For instance, 99 under "20%02d" prints as "2099", and scanning skips "20" and reads 99
    // again.
    for (const auto& [format, values] : cases)
        for (const std::uint32_t value : values) {
            const IntegerScan scan = ScanIntegerPattern(format, *FormatIntegerPattern(format, value));
            ASSERT_EQ(scan.status, IntegerScan::Converted) << format;
            EXPECT_EQ(scan.value, value) << format;
        }
    // When printing, the width is a minimum; when scanning, it is a maximum. So 255 prints in full
    // under "%02d" but scans back as 25, which is why the values above stay within their widths.
    EXPECT_EQ(ScanIntegerPattern("%02d", "255").value, 25u);
}

} // namespace
