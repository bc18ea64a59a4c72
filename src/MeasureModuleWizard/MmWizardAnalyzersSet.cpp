/*
 * Creates the signal analysers for the check stages once, by board type, and hands them out by
 * stage id. The array index is the stage id, so slots without an analyser stay null, and old and
 * new boards differ in stages 3 and 4 alone. AllChecksPassed combines the verdicts of the set.
 */
#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/MmConfigWizard.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "lib/Assert.h"

TMmWizardAnalyzersSet::TMmWizardAnalyzersSet(const tFunctionsVersions& versions)
{
    if (IsOldMmBoard(versions)) {
        // Stages 3 and 4 get separate objects even where the class is the same, as each stage is
        // asked for its own failed checks.
        analyzers_[SourceSignalsCheckStage] = std::make_unique<TPeriodicSignalsOldMmAnalyzer>();
        analyzers_[FilteredSignalsCheckStage] = std::make_unique<TPeriodicSignalsOldMmAnalyzer>();
    } else {
        analyzers_[SourceSignalsCheckStage] = std::make_unique<TSourceSignalsNewMmAnalyzer>();
        analyzers_[FilteredSignalsCheckStage] = std::make_unique<TFilteredSignalsNewMmAnalyzer>();
    }
    analyzers_[TemperatureCheckStage] = std::make_unique<TemperatureSignalAnalyzer>();
    analyzers_[AmpRegulatorStaticCheckStage] = std::make_unique<TAmplitudeRegulatorStaticAnalyzer>();
    analyzers_[AmpRegulatorDynamicCheckStage] = std::make_unique<TAmpRegDynamicAnalyzer>();
    analyzers_[PhaseRegulatorCheckStage] = std::make_unique<TPhaseRegulatorAnalyzer>();
}

TAnalyzer* TMmWizardAnalyzersSet::GetAnalyzer(unsigned stage) const
{
    KANTRELO_ASSERT(stage < kSlots);
    // The set keeps ownership; the pointer is good for as long as the set lives.
    return analyzers_[stage].get();
}

bool TMmWizardAnalyzersSet::AllChecksPassed() const
{
    for (unsigned stage = SourceSignalsCheckStage; stage <= PhaseRegulatorCheckStage; ++stage) {
        if (analyzers_[stage] && analyzers_[stage]->HasFailedChecks())
            return false;
    }
    return true;
}
