/*
 * Converts UTF-8 to Windows-1251 one character at a time, so that one bad character costs a '?'
 * and not the whole text.
 */
#include "lib/ReplacingCp1251.h"

#include <algorithm>

#include "platform/Codepage.h"

namespace {
std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray byte: replaced below
}
} // namespace

std::pair<std::string, bool> Utf8ToCp1251Replacing(std::string_view utf8)
{
    std::pair<std::string, bool> result{std::string(), true};
    for (std::size_t i = 0; i < utf8.size();) {
        // The minimum keeps a sequence cut off by the end of the text within bounds.
        const std::size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view character = utf8.substr(i, length);
        if (!IsValidUtf8(character)) {
            result.first += '?';
            result.second = false;
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still read.
            ++i;
            continue;
        }
        const auto converted = Utf8ToCp1251(character);
        result.first += converted ? *converted : std::string("?");
        result.second = result.second && converted.has_value();
        i += length;
    }
    return result;
}
