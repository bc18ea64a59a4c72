#pragma once
// The wizard's module records, chosen for the connected device: slot 0 the
// sensor data, 1 the processor-module parameters, 2 the measuring-module
// parameters (plain, expanded or old record).
#include <array>
#include <memory>

#include "MeasureModuleWizard/Configurator.h"
#include "device/FunctionsVersions.h"

class TMmWizardConfiguratorsDataSet {
public:
    static constexpr unsigned kSlots = 10;
    enum Slot : unsigned { SensorDataSlot = 0, PmParamsSlot = 1, MmParamsSlot = 2 };

    explicit TMmWizardConfiguratorsDataSet(const tFunctionsVersions& versions);

    // Null for an unused slot; `index` below 10.
    IConfigurator* GetConfigurator(unsigned index) const;

private:
    std::array<std::unique_ptr<IConfigurator>, kSlots> configurators_;
};
