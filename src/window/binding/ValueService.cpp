/*
 * Looks up menu texts by language and index, answering a bad language or index with an empty
 * result instead of failing.
 */
#include "window/binding/ValueService.h"

const std::vector<std::string>& MenuItems(const TMenuStrings* menu, int language)
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::string> kNoItems;
    if (menu == nullptr || language < 0 || static_cast<std::size_t>(language) >= menu->size())
        return kNoItems;
    return (*menu)[static_cast<std::size_t>(language)];
}

std::string ValueService::GetAdaptableItemText(unsigned key, int language, unsigned index) const
{
    if (adaptableMenu == nullptr)
        return {};
    const std::vector<std::string>& items = MenuItems(adaptableMenu->GetMenu(key), language);
    return index < items.size() ? items[index] : std::string();
}
