#pragma once
// The one built-in page tree of the main window.
#include <cstddef>

struct tNodeDescription {
    const char* ruText; // UTF-8
    const char* enText;
    int level;       // 0 top level, 1 child of the last level 0, 2 child of the last level 1
    int accessLevel; // shown while the user's access level is not above it
    int pageIndex;   // page of the main window's page control
};

inline constexpr std::size_t kNodeCount = 53;

extern const tNodeDescription NodeDescriptions[kNodeCount];
