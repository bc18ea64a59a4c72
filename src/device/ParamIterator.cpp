/*
 * Steps an address through the description's slot table; an address beyond the last parameter's
 * counts as the end.
 */
#include "device/ParamIterator.h"

#include <cstring>

#include "device/ParametersDescription.h"

bool tParamIterator::IsEnd() const
{
    const tParam* last = description ? description->GetLastParam() : nullptr;
    return last == nullptr || address > last->address;
}

void tParamIterator::Next()
{
    // At the end the address stays put, so an iterator equal to End() remains equal to it.
    if (!IsEnd())
        address = GetNextAddress(address);
}

const tParam* tParamIterator::GetParam() const
{
    return IsEnd() ? nullptr : description->GetParamByAddress(address);
}

std::uint32_t tParamIterator::GetNextAddress(std::uint32_t from) const
{
    const tParam* last = description->GetLastParam();
    const tParam* here = description->GetParamByAddress(from);
    if (last == nullptr || (here != nullptr && std::strcmp(here->name, last->name) == 0))
        return from + 1;
    const auto& slots = description->Slots();
    // Skips empty slots: from 10, with 11 empty and 12 used, the result is 12.
    std::uint32_t next = from + 1;
    while (next < slots.size() && slots[next].IsEmpty())
        ++next;
    return next;
}
