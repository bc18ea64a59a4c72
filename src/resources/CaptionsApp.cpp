#include "resources/Strings.h"

namespace {
const CaptionEntry kCaptions[] = {
    {"", "", ""}, // placeholder until the subsystem's forms are added
};
} // namespace

std::span<const CaptionEntry> CaptionsApp() { return std::span(kCaptions).subspan(1); }
