#include "resources/Strings.h"

namespace {
const StringEntry kStrings[] = {
    {0, ""}, // keeps the array non-empty; not part of the table
    // Utilities: the program version pattern and the typed-value refusals.
    {42, "%u.%u.%u.%u"},
    {44, "%s от %s"}, // a version and its build date
    {149, "Недопустимое значение: "},
    {150, " выходит за пределы допустимых значений: "},
};
} // namespace

std::span<const StringEntry> StringsDevice() { return std::span(kStrings).subspan(1); }
