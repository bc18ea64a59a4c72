#pragma once
// The record of the old measuring module, which the wizard does not configure:
// it only supplies the sensor frequency limits that the stage checks use, and
// its device and grid operations do nothing.
#include "MeasureModuleWizard/MmConfiguredParams.h"

class tOldMmConfiguredParams : public tMmConfiguredParams {
public:
    static constexpr float kMinSensorFrequency = 50.0f;
    static constexpr float kMaxSensorFrequency = 600.0f;

    // Ignores the row: sets the two limits and answers true.
    bool ReadFromRecord(const TGridRecord& record) override;
    void WriteToStorage(TParametersStorage* storage) override;
    void ShowInGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid) override;
    bool ReadFromGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid, const IFilterChoice* filterCombo) override;
};
