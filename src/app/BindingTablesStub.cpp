// Stand-in for the binding tables of the pages, which come with the page
// layouts: it binds only what the engine itself needs at start-up (the unit
// menus that the adaptable menus are built from, the unit parameters' menus,
// the drive-mode list) and marks the protected sections. Remove this file when
// the real BindPmControls and BindMmControls arrive.
#include "app/AdaptableMenus.h"
#include "app/BindingTables.h"
#include "comm/ProgramObjects.h"

void BindPmControls(TForm1&, TDataControl* table)
{
    const TMenuTexts& texts = Program().MenuTexts;
    const std::pair<const char*, const TMenuStrings*> units[] = {
        {"UnitMass", &texts.GetMassUnitsMenu()},
        {"UnitVolume", &texts.GetVolumeUnitsMenu()},
        {"UnitCorrVolume", &texts.GetCorrVolumeUnitsMenu()},
        {"UnitMassFlow", &texts.GetMassFlowUnitsMenu()},
        {"UnitVolumeFlow", &texts.GetVolumeFlowUnitsMenu()},
        {"UnitCorrVolumeFlow", &texts.GetCorrVolumeFlowUnitsMenu()},
        {"UnitDensity", &texts.GetDensityUnitsMenu()},
        {"UnitRefDensity", &texts.GetRefDensityUnitsMenu()},
        {"UnitTemperature", &texts.GetTemperatureUnitsMenu()},
        {"UnitPressure", &texts.GetPressureUnitsMenu()},
    };
    for (const auto& [name, menu] : units)
        table->SetMenu(name, menu);
    const char* unitParams[] = {"SumUnit1", "SumUnit2", "SumUnit3", "SumUnit4", "AssLowFlow_Unit",
                                "F1_Unit",  "F2_Unit",  "F1Mix_Unit", "F2Mix_Unit", "PFSs_Unit",
                                "FSs_Unit", "DOs_Unit", "PFSf_Unit", "FSf_Unit", "CUR_Unit"};
    for (std::size_t i = 0; i < std::size(unitParams); ++i)
        table->SetAdaptableMenu(unitParams[i], &AdaptableMenus[i]);
    table->MarkProtectedParams();
}

void BindMmControls(TForm1&, TDataControl* table)
{
    table->SetMenu("DriveMode", &Program().MenuTexts.GetDriveModeList());
}
