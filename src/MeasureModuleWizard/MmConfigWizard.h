#pragma once
// The stage engine of the measuring-module configuration wizard: the fixed
// table of its ten stages. The page index of each stage equals its id.
#include "device/FunctionsVersions.h"
#include "lib/MyWizard/WizardEngine.h"

enum TMmWizardStageId : unsigned {
    SensorSelectionStage = 0,
    SensorInfoWritingStage,
    MmConfigWritingStage,
    SourceSignalsCheckStage,
    FilteredSignalsCheckStage,
    TemperatureCheckStage,
    AmpRegulatorStaticCheckStage,
    AmpRegulatorDynamicCheckStage,
    PhaseRegulatorCheckStage,
    ResultsSavingStage,
    MmWizardStagesCount
};

class TMmConfigWizard : public TWizardEngine {
public:
    // All ten stages, enabled and numbered 1 to 10, no watcher yet.
    TMmConfigWizard();

    // The old measuring module cannot run the configuration and regulator
    // stages: they are disabled and the rest renumbered.
    void DisableOldBoardStages(const tFunctionsVersions& versions);

private:
    void BuildStages();
};
