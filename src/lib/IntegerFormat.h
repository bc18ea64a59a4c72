#pragma once
// Display and scan formats of integer parameters: printf-style patterns that
// hold exactly one integer conversion, such as "%02d", "20%02d" or "0x%04X".
// They come from the binding tables, the settings file and the user, so they
// are never handed to the C library: this parser accepts
//   literal text, one %[flags][width][.precision][h|l](d|i|u|x|X|o), literal text
// with flags from "-+ #0" and "%%" for a literal percent sign, and refuses
// anything else ("%s", "%n", "*", two conversions, no conversion, a width or
// precision above kMaxIntegerFormatWidth). "l" is the 32-bit long of the files'
// home platform.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int kMaxIntegerFormatWidth = 64;

struct IntegerFormat {
    std::string prefix;      // literal text before the conversion, "%%" resolved
    std::string suffix;      // literal text after it
    bool leftAlign = false;  // '-'
    bool plusSign = false;   // '+'
    bool spaceSign = false;  // ' '
    bool alternate = false;  // '#'
    bool zeroPad = false;    // '0'
    int width = 0;
    int precision = -1;      // -1: none given
    char length = '\0';      // '\0', 'h' or 'l'
    char conversion = 'd';   // d i u x X o
};

std::optional<IntegerFormat> ParseIntegerFormat(std::string_view format);

// The text printf would give for the 32 bits of `bits` taken as the
// conversion's argument: d and i signed, u x X o unsigned, h the low 16 bits.
std::string FormatInteger(const IntegerFormat& format, std::uint32_t bits);

// Parse and format in one; nullopt for a refused format.
std::optional<std::string> FormatIntegerPattern(std::string_view format, std::uint32_t bits);

// What a formatted scan of `text` with the format gives, as the C library's
// scan reads it: white space in the format matches any white space, other
// literal text must match, the conversion skips leading white space and reads
// at most `width` characters (printf flags and precision have no meaning for
// a scan and are ignored). The value is the 32-bit pattern of the number read
// (h: its low 16 bits, sign-extended for d and i).
struct IntegerScan {
    enum Status {
        Converted,   // `value` holds the number; text after it is not looked at
        NoMatch,     // the text does not match before or at the conversion
        EndOfText,   // the text ended before the conversion
        BadFormat,   // the format is refused
    } status = NoMatch;
    std::uint32_t value = 0;
    std::size_t end = 0;   // Converted: the text position after the number's last digit
    bool overflow = false; // Converted: the digits make more than 32 bits (value wrapped)
};
IntegerScan ScanIntegerPattern(std::string_view format, std::string_view text);
