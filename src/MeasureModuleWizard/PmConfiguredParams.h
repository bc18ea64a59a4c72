#pragma once
// The sensor information that the wizard writes to the processor module,
// read from columns 4 to 9 of a processor-module database row.
#include "MeasureModuleWizard/Configurator.h"
#include "MeasureModuleWizard/NamedValue.h"
#include "MeasureModuleWizard/RecordNumbers.h"

class TParametersStorage;

class tPmConfiguredParams : public IConfigurator {
public:
    tPmConfiguredParams();
    tPmConfiguredParams(const tPmConfiguredParams&) = delete;
    tPmConfiguredParams& operator=(const tPmConfiguredParams&) = delete;

    bool ReadFromRecord(const TGridRecord& record) override;
    void WriteToRecord(TGridRecord& record) override;
    // SensorType first, then the others in their order.
    void GetParamsTable(TGridContainer& table) override;
    // Stores the six values under their parameter names; nothing goes to the device.
    void WriteToStorage(TParametersStorage* storage);

    NamedValue<unsigned short> SensorDiameter; // mm
    NamedValue<float> SensorMaxQm_t_h;         // t/h
    NamedValue<float> SensorTmin;              // °C
    NamedValue<float> SensorTmax;              // °C
    NamedValue<float> MaxPressure;             // MPa
    NamedValue<unsigned short> SensorType;     // explosion-protection marking, an index of its list

private:
    std::vector<MaskedNumber> Columns(); // in database column order, 4 to 9
};
