// libFuzzer target: the conversions between Windows-1251 and UTF-8 at the file
// boundary. Every byte string converts; what converts one way converts back.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "platform/Codepage.h"
#include "platform/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = Cp1251ToUtf8(bytes);
    fuzzing::Require(IsValidUtf8(utf8));
    if (bytes.find('\x98') == std::string_view::npos) // the one byte without a character
        fuzzing::Require(Utf8ToCp1251(utf8) == std::string(bytes));

    if (const auto cp1251 = Utf8ToCp1251(bytes)) {
        fuzzing::Require(IsValidUtf8(bytes));
        fuzzing::Require(Cp1251ToUtf8(*cp1251) == bytes);
    }

    for (const FileEncoding encoding : {FileEncoding::Cp1251, FileEncoding::Utf8})
        fuzzing::Require(IsValidUtf8(DecodeFileText(bytes, encoding)));
    const std::string decoded = DecodeFileText(bytes);
    fuzzing::Require(decoded == DecodeFileText(bytes, DetectFileEncoding(bytes)));

    const std::string folded = FoldCase(utf8);
    fuzzing::Require(folded.size() == utf8.size() && IsValidUtf8(folded));
    fuzzing::Require(FoldCase(folded) == folded);
    return 0;
}
