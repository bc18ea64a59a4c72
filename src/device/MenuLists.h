#pragma once
// The built-in menu sets: for every description-set key, the 73 lists of the
// device's local-display menus. Static data, never changed.
#include <cstddef>
#include <cstdint>

// One list: an even number of UTF-8 texts, the Russian half first. A display
// menu's half is a title, the exit item and the numbered items; a plain list's
// half is an empty text and the items. An absent list has no texts.
struct tMenuStaticList {
    const char* const* texts = nullptr;
    std::uint32_t count = 0;
};

inline constexpr std::size_t kMenuSetListCount = 73;

struct tMenuTableSet {
    tMenuStaticList lists[kMenuSetListCount];
};

inline constexpr std::size_t kMenuSetCount = 10;

// Index k - 1 holds the set of description-set key k.
extern const tMenuTableSet BuiltInMenuSets[kMenuSetCount];

// Lists the device has no menu for, the same for every key, in the plain-list
// form: the fixed-parameter choices, the factory zero-point restore choice and
// the drive modes of the measuring module.
inline constexpr std::size_t kOwnMenuListCount = 3;
extern const tMenuStaticList OwnMenuLists[kOwnMenuListCount];
