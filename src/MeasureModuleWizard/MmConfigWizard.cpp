/*
 * Builds the wizard's stage list from string resources and a table of button states, then numbers
 * it. Stage ids double as resource offsets, table indices and page indices, so the enum order,
 * kButtons and the resource blocks have to stay in step. DisableOldBoardStages can then cut the
 * finished list down for an old board.
 */
#include "MeasureModuleWizard/MmConfigWizard.h"

#include "lib/Utilities.h"

namespace {
constexpr int kBackCaption = 10020;
constexpr int kNextCaption = 10021;
constexpr int kFinishCaption = 10022;
constexpr int kExitCaption = 10023;
// Titles, subtitles and descriptions are indexed by stage id: stage 3 takes 10203, 10223 and
// 10243. The blocks start 20 apart, so more than 20 stages would make them overlap.
constexpr int kFirstTitle = 10200;
constexpr int kFirstSubtitle = 10220;
constexpr int kFirstDescription = 10240;

// Initial Next / Back / Cancel states: the check stages wait for their
// recording before Next is allowed, and the last stage cannot be cancelled.
constexpr TButtonsState kButtons[MmWizardStagesCount] = {
    {true, false, true},  {true, true, true},  {true, true, true},  {false, true, true}, {false, true, true},
    {false, true, true},  {false, true, true}, {false, true, true}, {false, true, true}, {true, true, false},
};

constexpr unsigned kOldBoardDisabledStages[] = {MmConfigWritingStage, AmpRegulatorStaticCheckStage,
                                                AmpRegulatorDynamicCheckStage, PhaseRegulatorCheckStage};
} // namespace

TMmConfigWizard::TMmConfigWizard()
{
    BuildStages();
    RenumberStages();
}

void TMmConfigWizard::BuildStages()
{
    for (unsigned id = 0; id < MmWizardStagesCount; ++id) {
        const int offset = static_cast<int>(id);
        const bool last = id == ResultsSavingStage;
        TButtonsCaptions captions(LoadStdString(kBackCaption), LoadStdString(last ? kFinishCaption : kNextCaption),
                                  LoadStdString(kExitCaption));
        TWizardStageInfo info(LoadStdString(kFirstTitle + offset), LoadStdString(kFirstSubtitle + offset),
                              LoadStdString(kFirstDescription + offset), offset, captions);
        AddStage(TWizardStage(id, info, kButtons[id], TWizardStageStatus{}));
    }
}

void TMmConfigWizard::DisableOldBoardStages(const tFunctionsVersions& versions)
{
    if (!IsOldMmBoard(versions))
        return;
    // Stages 0, 1, 3, 4, 5 and 9 stay enabled; renumbering has to follow the loop so that it sees
    // the final set.
    for (unsigned id : kOldBoardDisabledStages)
        EnableStage(id, false);
    RenumberStages();
}
