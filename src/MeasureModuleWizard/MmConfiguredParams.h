#pragma once
// What the wizard writes into a new measuring module: drive and amplitude
// regulator settings, the sensor's frequency range and the chosen filter.
//
// A record reads the joined row of a measuring-module configuration and its
// filter (see ConfigurationDatabases.h): fields 4 to 14 the configuration,
// 15 the filter id, 16 the filter's upper and 17 its lower band edge, 18 to 23
// the six section bases. The variants (expanded, old) change the lists of
// values below rather than the operations.
#include <vector>

#include "MeasureModuleWizard/Configurator.h"
#include "MeasureModuleWizard/NamedValue.h"
#include "MeasureModuleWizard/RecordGrid.h"
#include "MeasureModuleWizard/RecordNumbers.h"

class TParametersStorage;

class tMmConfiguredParams : public IConfigurator {
public:
    tMmConfiguredParams();
    tMmConfiguredParams(const tMmConfiguredParams&) = delete;
    tMmConfiguredParams& operator=(const tMmConfiguredParams&) = delete;

    bool ReadFromRecord(const TGridRecord& record) override;
    // The twelve columns 4 to 15 of a measuring-module database row.
    void WriteToRecord(TGridRecord& record) override;
    void GetParamsTable(TGridContainer& table) override;
    // The device values under their parameter names; nothing else of the store changes.
    virtual void WriteToStorage(TParametersStorage* storage);
    virtual void ShowInGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid);
    // Takes the edited cells and the chosen filter back, all or nothing: a
    // refused cell (the user is told which) leaves every value as it was and
    // gives false. The filter's id and band edges are not read from the grid.
    virtual bool ReadFromGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid, const IFilterChoice* filterCombo);

    NamedValue<unsigned short> DriveMode;
    NamedValue<float> AmplitudeSetPoint;
    NamedValue<float> AGC_Kp;
    NamedValue<float> AGC_A3;
    NamedValue<float> FeedbackErrorDeltaMax;
    NamedValue<float> FeedbackErrorKi;
    NamedValue<float> FeedbackErrorMax;
    NamedValue<float> HardwareDelay;
    NamedValue<float> StartDriveFreq;
    NamedValue<float> MinSensorFrequency;
    NamedValue<float> MaxSensorFrequency;
    NamedValue<unsigned short> FilterId;
    NamedValue<float> FilterMinFrequency;
    NamedValue<float> FilterMaxFrequency;
    std::vector<NamedValue<unsigned short>> FilterBases; // FilterP1Base .. FilterP6Base

protected:
    static constexpr unsigned kFirstValueField = 4;

    // Values in the order of the joined row from field 4 on.
    virtual std::vector<NumberRef> RowValues();
    // Rows of the parameter table after the caption row.
    virtual std::vector<MaskedNumber> TableRows();
    // What goes into a value store, in order.
    virtual std::vector<NumberRef> StorageValues();
    // Rows 1.. of the filter grid; the first three (id, band edges) are shown only.
    virtual std::vector<NumberRef> FilterGridValues();
    std::vector<NumberRef> ParameterGridValues();
};
