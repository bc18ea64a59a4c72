#pragma once
// The program's own version for the About box and the wizard's report.
#include <array>
#include <optional>
#include <string>
#include <string_view>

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
