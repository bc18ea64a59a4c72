/*
 * Converts text between Windows-1251 and UTF-8 and decides which of the two a file's bytes are in.
 * Both directions share the kHighHalf table: AppendUtf8 writes what it gives, Cp1251Byte searches
 * it backwards. NextCodePoint is the one UTF-8 reader, used for checking as well as for
 * converting, so what counts as valid is the same everywhere. DecodeFileText relies on that check
 * and falls back to Windows-1251, in which any byte sequence can be decoded.
 */
#include "platform/Codepage.h"

#include <array>
#include <cstdint>

namespace {

// Unicode code points of the Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are
// U+0410..U+044F in order. 0x98 has no character.
constexpr std::array<char32_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};
// The table holds U+FFFD in this place, so the search must skip it; otherwise a replacement
// character would be encoded as byte 0x98.
constexpr unsigned kNoByte = 0x98;

// The ranges follow the number of payload bits: U+0410 takes two bytes, 0xC0 | 0x10 and 0x80 |
// 0x10, which is D0 90.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one strictly valid UTF-8 sequence at text[pos]; advances pos.
// Overlong forms, surrogates and code points above U+10FFFF are invalid.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& pos)
{
    // The caller guarantees pos < text.size(). On failure pos stays where it was, so a caller that
    // wants to go on must advance it itself.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only start overlong forms, and F5 upwards because
    // they would pass U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, c = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, c = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, c = b0 & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - pos < length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // The minimum catches the overlong forms that the lead byte lets through: E0 80 80 has the
    // right shape but yields 0, below 0x800.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    pos += length;
    return c;
}

std::optional<char> Cp1251Byte(char32_t c)
{
    if (c < 0x80) return static_cast<char>(c);
    // The letters lie in one run, so an offset is enough: U+044F gives 0xC0 + 0x3F = 0xFF.
    if (c >= 0x0410 && c <= 0x044F) return static_cast<char>(0xC0 + (c - 0x0410));
    for (unsigned i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == c && 0x80 + i != kNoByte) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool HasNonAscii(std::string_view bytes)
{
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80) return true;
    }
    return false;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b >= 0xC0) {
            AppendUtf8(out, 0x0410 + (b - 0xC0));
        } else {
            AppendUtf8(out, kHighHalf[b - 0x80]);
        }
    }
    return out;
}

// All or nothing: one broken sequence or one character without a Windows-1251 byte gives nullopt,
// not a shortened text.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto c = NextCodePoint(utf8, pos);
        if (!c) return std::nullopt;
        const auto b = Cp1251Byte(*c);
        if (!b) return std::nullopt;
        out += *b;
    }
    return out;
}

std::pair<std::string, bool> Utf8ToCp1251Replacing(std::string_view utf8)
{
    // The flag stays true only while each character converts; a '?' that stands in the input
    // itself does not clear it. A valid character with no byte gives a single '?', while the
    // cut-off sequence E2 82 gives two.
    std::pair<std::string, bool> result{std::string(), true};
    result.first.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::optional<char> b;
        if (const auto c = NextCodePoint(utf8, pos))
            b = Cp1251Byte(*c);
        else
            ++pos; // a broken sequence gives one '?' per byte
        result.first += b.value_or('?');
        result.second = result.second && b.has_value();
    }
    return result;
}

bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (!NextCodePoint(bytes, pos)) return false;
    }
    return true;
}

std::size_t Utf8BomLength(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

FileEncoding DetectFileEncoding(std::string_view bytes)
{
    const std::size_t bom = Utf8BomLength(bytes);
    bytes.remove_prefix(bom);
    if (!IsValidUtf8(bytes)) return FileEncoding::Cp1251;
    // Plain ASCII without a byte order mark reads the same in both encodings and is reported as
    // Cp1251; a mark alone is enough for Utf8, even with only ASCII or nothing after it.
    return bom > 0 || HasNonAscii(bytes) ? FileEncoding::Utf8 : FileEncoding::Cp1251;
}

std::string DecodeFileText(std::string_view bytes)
{
    return DecodeFileText(bytes, DetectFileEncoding(bytes));
}

std::string DecodeFileText(std::string_view bytes, FileEncoding encoding)
{
    const std::string_view text = bytes.substr(Utf8BomLength(bytes));
    // Bytes that are not valid UTF-8 are decoded as Windows-1251 even when the caller asked for
    // Utf8. This path takes `bytes` and not `text`, so a leading EF BB BF is kept as three
    // ordinary characters.
    if (encoding == FileEncoding::Cp1251 || !IsValidUtf8(text)) return Cp1251ToUtf8(bytes);
    return std::string(text);
}
