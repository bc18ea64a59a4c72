#pragma once
// The processor module's description as the register map of the transactions.
// It reads the description on the worker thread while a plan runs; the
// description is reloaded only on the main thread while no plan runs.
#include "comm/RegisterMap.h"
#include "device/ParametersDescription.h"

class DescriptionRegisterMap : public IRegisterMap {
public:
    // The description must outlive the map.
    explicit DescriptionRegisterMap(const TParametersDescription& description) : description_(description) {}

    std::optional<std::uint32_t> TypeAt(std::uint16_t reg) const override;
    std::optional<std::uint16_t> AddressOf(const std::string& name) const override;
    std::uint32_t LastRegisterAddress() const override { return description_.GetLastRegisterAddress(); }

private:
    const TParametersDescription& description_;
};
