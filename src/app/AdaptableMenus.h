#pragma once
// The unit lists that follow the assignment parameters: six unit tables, and
// fifteen adaptable menus, one per assignment parameter, built before the main
// window with empty tables. The binding tables fill the tables and tie each
// menu to one of them.
#include <array>
#include <string_view>

#include "window/binding/UnitCollections.h"
#include "device/AdaptableMenu.h"

inline constexpr int kAdaptableMenuCount = 15;
inline constexpr int kUnitTableCount = kUnitCollectionCount;

// The assignment parameters, in the order of the menus.
extern const std::array<std::string_view, kAdaptableMenuCount> AdaptableMenuParams;

extern std::array<tMenuCollection, kUnitTableCount> UnitTables;
extern std::array<TAdaptableMenu, kAdaptableMenuCount> AdaptableMenus;

// The adaptable menu of an assignment parameter ("SumAssign1"); null for any
// other name.
TAdaptableMenu* AdaptableMenuOf(std::string_view assignParam);
