#include "resources/Strings.h"

namespace {
const StringEntry kStrings[] = {
    {0, ""}, // placeholder until the subsystem's texts are added
};
} // namespace

std::span<const StringEntry> StringsWizard() { return std::span(kStrings).subspan(1); }
