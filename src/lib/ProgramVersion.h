#pragma once
// The program's own version and build date for the About box and the wizard's
// report.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

using VersionNumbers = std::array<unsigned, 4>;

// "major.minor.release.build" as the build gives it; missing parts are 0.
// Nothing when the text is not such a version.
std::optional<VersionNumbers> ParseVersionText(std::string_view text);

// The four numbers in the pattern of string-table text 42 ("%u.%u.%u.%u").
// Only "%u" is substituted: the pattern may come from the language module, so
// it is never handed to printf.
std::string FormatVersion(const std::string& pattern, const VersionNumbers& version);

// The program's version in the pattern of text 42; 0.0.0.0 when unknown.
std::string GetProgramVersion();

// The compiler's date text "Mmm dd yyyy" (a blank for a tens digit of 0).
std::optional<DateTime> ParseCompilerDate(std::string_view text);

// The compile date as "dd.mm.yyyy" (the pattern "dd/mm/yyyy" with the locale's
// date separator) and the compile year as "yyyy"; empty when the compiler gave
// no usable date.
std::string GetBuildDate();
std::string GetBuildYear();
// The same for a given compiler date text.
std::string FormatBuildDate(std::string_view compilerDate);
std::string FormatBuildYear(std::string_view compilerDate);
