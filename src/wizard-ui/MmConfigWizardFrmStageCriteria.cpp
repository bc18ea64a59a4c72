// A check stage's ranges, read from the criteria file each time the stage
// runs, so that a file corrected while the wizard is open takes effect.
#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/MmWizardSettings.h"
#include "MeasureModuleWizard/StageCheckers.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "wizard-ui/MmConfigWizardFrm.h"

namespace {
constexpr int kDamagedCaption = 10062;
constexpr int kDamagedText = 10063;
} // namespace

bool TMmConfigWizardFrm::ReadStageCriteria(unsigned stageId, TCheckers& checkers)
{
    for (;;) {
        const LocalSettings local = settings->GetLocalSettings();
        const IniFile ini(local.criteriaFilesDirPath + local.criteriaFileName);
        std::vector<double> limits;
        bool complete = false;
        try {
            complete = readingLimits.ReadStageLimits(ini, stageId, limits);
        } catch (const std::exception&) {
            // An unreadable file is as good as a missing section: the operator decides.
            limits.assign(readingLimits.StageKeys(stageId).size(), 0.0);
        }
        if (!complete) {
            const int answer = Dialogs().MessageBox(LoadStdString(kDamagedText), LoadStdString(kDamagedCaption),
                                                    MB_ABORTRETRYIGNORE | MB_ICONERROR);
            if (answer == IDABORT)
                return false;
            if (answer == IDRETRY)
                continue;
            criteriaIgnored[stageId] = true;
        }
        StageCheckScales scales;
        if (const tMmConfiguredParams* record = MmRecord()) {
            scales.minSensorFrequency = record->MinSensorFrequency.value;
            scales.maxSensorFrequency = record->MaxSensorFrequency.value;
            scales.feedbackErrorMax = record->FeedbackErrorMax.value;
        }
        FillStageCheckers(stageId, limits, scales, checkers);
        return true;
    }
}
