#pragma once
// Typed texts of the bound editors turned into raw register values, by the
// parameter's type and display format. Every refusal throws Exception with the
// text the user sees; nothing is stored here: the page writer puts the result
// into a scratch store, and the device's answer decides whether it is kept.
#include <cstdint>
#include <string>

#include "device/ParametersStorage.h"

struct tParam;

// The float pattern that "nan" (in any letter case) writes.
inline constexpr std::uint32_t kNanPattern = 0x7FA00000u;

// A processor-module value. `text` becomes the text as converted (a float's
// text with the locale's separator, the two characters of a text register).
// - float: "nan", else a number with "." or "," within -100000000..100000000;
// - 16-bit and 32-bit integers with a display format: read back through that
//   format (one integer conversion, scanned by IntegerFormat, never scanf); a
//   text the format does not read gives "Строка <text> не является числом в
//   формате <format>"; a refused format reads as no format;
// - 16-bit without a format: a decimal integer of the register's range
//   -32768..65535 (either reading of the word), never truncated; with one the
//   value read must fit that range too;
// - 32-bit without a format: -2147483647..2147483647;
// - two characters: the first two, padded with spaces; anything but printable
//   ASCII becomes a space; the first goes into the high byte.
tRawValue PmTextToRaw(const tParam& param, const std::string& format, std::string& text);

// A measuring-module value by the DSP type code: float within +-100000000,
// signed 32-bit within +-2000000000, unsigned 32-bit 0..4000000000, unsigned
// 16-bit 0..65535, signed 16-bit -32768..32767, 8-bit 0..255, and the dotted
// version; other type codes give 0.
tRawValue MmTextToRaw(const tParam& param, std::string& text);

// "a.b.c" as a + 256 b + 65536 (c + 48): parts 0..255 and c one digit 0..9
// (the third byte holds c's digit character); anything else is refused with
// text 149 and the text.
std::uint32_t ParseDottedVersion(const std::string& text);
