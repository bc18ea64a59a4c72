#pragma once
// The identity of the sensor the wizard configures: its serial number and the
// texts that select it in the configuration databases. The captions are taken
// from the string table when the record is made.
#include <string>

#include "MeasureModuleWizard/Configurator.h"
#include "MeasureModuleWizard/NamedValue.h"

class tSensorData : public IConfigurator {
public:
    tSensorData();

    // Fields 0 to 3: manufacturer, typesize, configuration, description.
    bool ReadFromRecord(const TGridRecord& record) override;
    // Appends manufacturer, typesize, configuration, description, modification.
    void WriteToRecord(TGridRecord& record) override;
    // The serial number comes last.
    void GetParamsTable(TGridContainer& table) override;

    NamedValue<std::string> serialNumber;
    NamedValue<std::string> manufacturer;
    NamedValue<std::string> typesize;
    NamedValue<std::string> configuration;
    NamedValue<std::string> description;
    NamedValue<std::string> modification;
};
