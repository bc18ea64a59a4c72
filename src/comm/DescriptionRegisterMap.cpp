/*
 * Answers register and name lookups straight from the parameter description and keeps no copy of
 * it.
 */
#include "comm/DescriptionRegisterMap.h"

std::optional<std::uint32_t> DescriptionRegisterMap::TypeAt(std::uint16_t reg) const
{
    const tParam* param = description_.GetParamByAddress(reg);
    // A parameter returned for reg but starting at another address gives no type.
    if (param == nullptr || param->IsEmpty() || param->address != reg)
        return std::nullopt;
    return param->type;
}

std::optional<std::uint16_t> DescriptionRegisterMap::AddressOf(const std::string& name) const
{
    const tParam* param = description_.GetParamByName(name);
    if (param == nullptr)
        return std::nullopt;
    return static_cast<std::uint16_t>(param->address);
}
