#include "resources/Strings.h"

namespace {
const StringEntry kStrings[] = {
    {0, ""}, // keeps the array non-empty while texts are added by their owners
    // The temperature check: converter error flags and their separator.
    {10150, " | "},
    {10151, "TC"},
    {10152, "Ro"},
    {10153, "Ug"},
    {10154, "Ts"},
    {10155, "Нет"},
};
} // namespace

std::span<const StringEntry> StringsWizard() { return std::span(kStrings).subspan(1); }
