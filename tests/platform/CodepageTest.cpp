#include <gtest/gtest.h>

#include <iconv.h>

#include "platform/Codepage.h"

namespace {

// glibc's own conversion, as an independent check of our table.
std::string IconvCp1251ToUtf8(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return {};
    return std::string(out, sizeof out - outLeft);
}

}  // namespace

TEST(Codepage, EveryByteMatchesGlibcAndRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Cp1251ToUtf8(byte);
        EXPECT_TRUE(IsValidUtf8(utf8)) << b;
        if (b == 0x98) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD");
            EXPECT_FALSE(Utf8ToCp1251(utf8).has_value());
            continue;
        }
        EXPECT_EQ(utf8, IconvCp1251ToUtf8(static_cast<unsigned char>(b))) << "byte " << b;
        EXPECT_EQ(Utf8ToCp1251(utf8), byte) << "byte " << b;
    }
}

TEST(Codepage, RussianTextBothWays)
{
    const std::string utf8 = "Ёмкость №2 «тест» – ґ";
    const auto bytes = Utf8ToCp1251(utf8);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "\xA8\xEC\xEA\xEE\xF1\xF2\xFC \xB9" "2 \xAB\xF2\xE5\xF1\xF2\xBB \x96 \xB4");
    EXPECT_EQ(Cp1251ToUtf8(*bytes), utf8);
}

TEST(Codepage, CharactersWindows1251CannotHoldAreRefused)
{
    for (const char* text : {"中", "a\xF0\x9F\x98\x80", "\xEF\xBF\xBD", "ä", "\xD0", "\xC0\xAF"}) {
        EXPECT_FALSE(Utf8ToCp1251(text).has_value()) << text;
    }
}

// Lines that must reach the file whole: each character the code page lacks is
// one '?', each byte of a broken sequence too, and the flag tells.
TEST(Codepage, ReplacingConversionKeepsTheLine)
{
    const struct {
        const char* utf8;
        const char* bytes;
        bool exact;
    } cases[] = {
        {"", "", true},
        {"Ёж №2", "\xA8\xE6 \xB9" "2", true},
        {"a中b", "a?b", false},
        {"\xF0\x9F\x98\x80!", "?!", false},     // outside the basic plane: one character
        {"\xC0\xAF", "??", false},              // overlong: two stray bytes
        {"\xE0\x80\xAF", "???", false},
        {"\xD0", "?", false},                    // cut short at the end
        {"\xD0\x41", "?A", false},              // bad continuation: the next byte stays
        {"\xCF\xF0\xE8", "???", false},          // Windows-1251 bytes are no UTF-8
        {"\xED\xA0\x80\xD0\xAF", "???\xDF", false}, // a surrogate, then "Я"
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToCp1251Replacing(c.utf8), std::make_pair(std::string(c.bytes), c.exact)) << c.utf8;
}

TEST(Codepage, Utf8Validation)
{
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"Привет", true},
        {"\xF0\x9F\x98\x80", true},        // outside the basic plane
        {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF
        {"\xC0\xAF", false},               // overlong '/'
        {"\xE0\x80\xAF", false},           // overlong
        {"\xED\xA0\x80", false},           // surrogate
        {"\xF4\x90\x80\x80", false},       // above U+10FFFF
        {"\xD0", false},                   // cut short
        {"\xD0\x41", false},               // bad continuation
        {"\xCF\xF0\xE8\xE2\xE5\xF2", false}, // Windows-1251 "Привет"
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Codepage, DecodeFileTextTakesUtf8OrWindows1251)
{
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF\xD0\x9F\xD1\x80\xD0\xB8"), "При");
    EXPECT_EQ(DecodeFileText("\xD0\x9F\xD1\x80\xD0\xB8"), "При");
    EXPECT_EQ(DecodeFileText("\xCF\xF0\xE8"), "При");
    EXPECT_EQ(DecodeFileText("ascii"), "ascii");
    // The mark's bytes before text that is no UTF-8 are Windows-1251 text too.
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF\xCF"), "п»їП");
    EXPECT_EQ(DecodeFileText("\xEF\xBB\xBF\xD0\x9F", FileEncoding::Cp1251), "п»їРџ");

    EXPECT_EQ(DetectFileEncoding("ascii only"), FileEncoding::Cp1251);
    EXPECT_EQ(DetectFileEncoding("\xEF\xBB\xBF" "ascii"), FileEncoding::Utf8);
    EXPECT_EQ(DetectFileEncoding("\xD0\x9F"), FileEncoding::Utf8);
    EXPECT_EQ(DetectFileEncoding("\xCF\xF0\xE8"), FileEncoding::Cp1251);
}
