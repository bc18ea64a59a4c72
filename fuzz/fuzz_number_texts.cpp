// libFuzzer target: the number texts. Any text reads as a number or is refused
// (never undefined behaviour, however long its exponent); numbers written as
// the INI file writes them read back as the same double; any display pattern
// formats any value.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "platform/FormatFloat.h"
#include "platform/IniValueText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        double value = 0;
        if (TryStrToFloat(text, value))
            fuzzing::Require(std::isfinite(value));
        StrToIntDef(text, 0);
    }
    SetDecimalSeparator(',');
    ParseIniInteger(text);
    if (const auto number = ParseIniFloat(text)) {
        fuzzing::Require(std::isfinite(*number));
        fuzzing::Require(ParseIniFloat(FormatIniFloat(*number)) == *number);
    }

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        const std::string_view pattern = text.substr(sizeof value, 64);
        FormatFloat(pattern, value);
        FloatToStr(value);
        if (std::isfinite(value))
            fuzzing::Require(ParseIniFloat(FormatIniFloat(value)) == value);
    }
    return 0;
}
