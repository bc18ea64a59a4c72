/*
 * Finds the unit list for an assignment value in a map owned elsewhere. The store is read at every
 * call, so a changed assignment shows at the next lookup; the map must outlive its use here.
 */
#include "device/AdaptableMenu.h"

#include <utility>

#include "device/ParametersStorage.h"

TAdaptableMenu::TAdaptableMenu(std::string paramName, const tMenuCollection* collection)
    : paramName(std::move(paramName)), collection(collection)
{
}

void TAdaptableMenu::SetCollection(const tMenuCollection* newCollection)
{
    collection = newCollection;
}

const TMenuStrings* TAdaptableMenu::GetMenu(unsigned value) const
{
    if (collection == nullptr)
        return nullptr;
    const auto found = collection->find(value);
    return found == collection->end() ? nullptr : found->second;
}

const TMenuStrings* TAdaptableMenu::SelectedMenu(const TParametersStorage& store) const
{
    return GetMenu(store.GetValue(paramName).AsUInt());
}
