#pragma once
// The processor module's description as the register map the transactions
// and the device image read: which registers start a two-register value,
// where named parameters live, where the map ends. It follows the description
// it is given, also after that loads another set.
#include "comm/RegisterMap.h"
#include "device/ParametersDescription.h"

class DescriptionRegisterMap : public IRegisterMap {
public:
    explicit DescriptionRegisterMap(const TParametersDescription& description) : description_(description) {}

    std::optional<std::uint32_t> TypeAt(std::uint16_t reg) const override;
    std::optional<std::uint16_t> AddressOf(const std::string& name) const override;
    std::uint32_t LastRegisterAddress() const override { return description_.GetLastRegisterAddress(); }

private:
    const TParametersDescription& description_;
};
