#include "resources/Strings.h"

namespace {
const StringEntry kStrings[] = {
    {0, ""}, // placeholder until the subsystem's texts are added
};
} // namespace

std::span<const StringEntry> StringsPages() { return std::span(kStrings).subspan(1); }
