#pragma once
// The program's build date for the About box and the wizard's report, from the
// compiler's date of this build.
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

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
