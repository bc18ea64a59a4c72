#include "comm/DescriptionRegisterMap.h"

std::optional<std::uint32_t> DescriptionRegisterMap::TypeAt(std::uint16_t reg) const
{
    const tParam* param = description_.GetParamByAddress(reg);
    return param != nullptr ? std::optional(param->type) : std::nullopt;
}

std::optional<std::uint16_t> DescriptionRegisterMap::AddressOf(const std::string& name) const
{
    const tParam* param = description_.GetParamByName(name);
    return param != nullptr ? std::optional(static_cast<std::uint16_t>(param->address)) : std::nullopt;
}
