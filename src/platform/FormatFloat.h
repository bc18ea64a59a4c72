#pragma once
// The VCL float patterns the program uses: "0.00", "0.##", "0", "0.000e+00",
// "0.0000000e+00", "0.00##", "0.000##E+00" and the like: '0' a required digit,
// '#' an optional one, '.' the decimal separator, "e+"/"E+"/"e-"/"E-" followed by
// '0's an exponent with at least that many digits, ';' sections for positive,
// negative and zero values, and quoted literal text. Rounding is half away from
// zero on the decimal value, as the VCL does. NaN gives "NAN", infinities "INF"
// and "-INF".
#include <string>
#include <string_view>

std::string FormatFloat(std::string_view pattern, double value);

// The locale's decimal separator: ',' as on the Russian Windows the files were
// written on. Tests may switch it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);

// The framework's float-to-text conversion: the shortest text (up to 15
// significant digits) with the locale's decimal separator: 8 gives "8", 0.5 "0,5".
std::string FloatToStr(double value);

// The framework's text-to-float conversion: the locale's separator only, blanks
// around the number allowed; false for anything that is not a complete finite number.
bool TryStrToFloat(std::string_view text, double& value);

// The framework's string-to-integer conversion with a default: decimal or
// hexadecimal ("0x", "$"), optional sign, within 32 bits; otherwise the default.
int StrToIntDef(std::string_view text, int defaultValue);
