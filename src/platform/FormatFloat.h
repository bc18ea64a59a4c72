#pragma once
// The VCL float patterns the program uses: "0.00", "0.##", "0", "0.000e+00",
// "0.0000000e+00", "0.00##", "0.000##E+00" and the like: '0' a required digit,
// '#' an optional one, '.' the decimal separator, "e+"/"E+"/"e-"/"E-" followed by
// '0's an exponent with at least that many digits, ';' sections for positive,
// negative and zero values, and quoted literal text; ',' before the point groups
// thousands with the locale's no-break space. A second section carries its own
// sign; an empty one falls back to the first with a '-'. A value that rounds to
// zero takes the third section when there is one, and never shows a '-'.
// Rounding is half away from zero, once, on the decimal digits of the binary
// value (18 of them, as the VCL converts), to the places wanted but at most 15
// significant digits: 0.125 (exact in binary) gives "0,13"; 2.675, which is
// 2.67499999999999982 in binary, gives "2,67", as 1.005 gives "1,00". A value of 18 or more
// integer digits in a pattern without exponent is written as FloatToStr writes
// it. NaN gives "NAN", infinities "INF" and "-INF".
#include <string>
#include <string_view>

std::string FormatFloat(std::string_view pattern, double value);

// Whether the pattern prints the value's digits for positive and negative
// values: a section of literals alone ("%s%n", "'---'") shows no number. An
// empty section takes the general text or the first section's, and a third
// section, for zero, may be a word.
bool FloatPatternShowsNumber(std::string_view pattern);

// The locale's decimal separator: ',' as on the Russian Windows the files were
// written on. Tests may switch it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The framework's float-to-text conversion: the shortest text (up to 15
// significant digits) with the locale's decimal separator: 8 gives "8", 0.5 "0,5".
// Beyond 15 integer digits or below 0.0001 it is scientific as the framework
// writes it, with no '+' and no padding: "1,5E20", "1E-5".
std::string FloatToStr(double value);

// The framework's text-to-float conversion: the locale's separator only, blanks
// around the number allowed, an optional exponent ("1,5E20"); false for anything
// that is not a complete finite number ("1.5" with the comma locale, "INF", "").
// `value` is left alone on false.
bool TryStrToFloat(std::string_view text, double& value);

// The framework's string-to-integer conversion with a default: decimal or
// hexadecimal ("0x", "$"), optional sign, leading blanks; decimal within the
// signed 32-bit range, hexadecimal up to "$FFFFFFFF" taken as its 32 bits (so
// "$FFFFFFFF" is -1); otherwise the default.
int StrToIntDef(std::string_view text, int defaultValue);
