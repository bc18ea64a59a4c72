/*
 * Holds the unit tables and one adaptable menu per assignment parameter, and finds a menu by its
 * parameter's name. The name list and the menus share one index.
 */
#include "app/AdaptableMenus.h"

#include <string>

const std::array<std::string_view, kAdaptableMenuCount> AdaptableMenuParams = {
    "SumAssign1",   "SumAssign2",   "SumAssign3", "SumAssign4",  "AssLowFlow_CutOff",
    "F1_Assign",    "F2_Assign",    "F1Mix_Assign", "F2Mix_Assign", "PFSs_Assign",
    "FSs_Assign",   "DOs_Assign",   "PFSf_Assign", "FSf_Assign",  "CUR_Assign",
};

std::array<tMenuCollection, kUnitTableCount> UnitTables;

namespace {
template <std::size_t... I>
std::array<TAdaptableMenu, kAdaptableMenuCount> MakeMenus(std::index_sequence<I...>)
{
    // The pack expands to one constructor call per name, in list order, each with a null table.
    return {TAdaptableMenu(std::string(AdaptableMenuParams[I]), nullptr)...};
}
} // namespace

std::array<TAdaptableMenu, kAdaptableMenuCount> AdaptableMenus =
    MakeMenus(std::make_index_sequence<kAdaptableMenuCount>{});

TAdaptableMenu* AdaptableMenuOf(std::string_view assignParam)
{
    // Names are compared exactly, including case.
    for (std::size_t i = 0; i < AdaptableMenuParams.size(); ++i)
        if (AdaptableMenuParams[i] == assignParam)
            return &AdaptableMenus[i];
    return nullptr;
}
