/*
 * Groups captured signals by stage id, searching the entries in order of first appearance.
 */
#include "MeasureModuleWizard/StagesSignalsRepository.h"

void StagesSignalsRepository::AddStageSignal(unsigned stageId, const NamedSignal& signal)
{
    for (StageSignals& stage : stages_) {
        if (stage.stageId == stageId) {
            stage.signals.push_back(signal);
            return;
        }
    }
    // Reached only when no entry has this id, which keeps one entry per stage and lets
    // GetStageSignals stop at the first match.
    stages_.emplace_back(stageId, std::vector<NamedSignal>{signal});
}

std::vector<NamedSignal> StagesSignalsRepository::GetStageSignals(unsigned stageId) const
{
    for (const StageSignals& stage : stages_) {
        if (stage.stageId == stageId)
            return stage.signals;
    }
    return {};
}

void StagesSignalsRepository::ClearStageSignals(unsigned stageId)
{
    for (StageSignals& stage : stages_) {
        if (stage.stageId == stageId)
            stage.signals.clear();
    }
}
