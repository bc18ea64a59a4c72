// Stages 3, 4 and 6 to 8: the module records two of its telemetry buffers,
// the stage's analyser judges them against the criteria file, the page plots
// them with a coloured results grid, and the operator gives the visual
// verdict. What every check stage shares (page reset, results, the proceed
// check) is here too; stage 5 polls instead of recording
// (MmConfigWizardFrmTemperatureStage.cpp).
#include <algorithm>

#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "device/ParametersStorage.h"
#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/WizardViewHelpers.h"

namespace {
constexpr int kWritingStatus = 10140;
constexpr int kReadingStatus = 10141;
constexpr int kCalculatingStatus = 10142;
constexpr int kWaitingStatus = 10143;
constexpr int kTelemetryCaption = 10040, kTelemetryText = 10041;
constexpr int kCaptureCaption = 10042, kCaptureText = 10043;
constexpr int kReadCaption = 10044, kReadText = 10045;
constexpr int kProceedCaption = 10060, kProceedText = 10061;
constexpr int kSetPointCaption = 10052, kSetPointText = 10190;

constexpr const char* kSetPoint = "AmplitudeSetPoint";
// Stage 7 drops the set point this far and lets the drive settle at it, so
// that the recording catches the regulator raising the amplitude back.
constexpr float kReducedSetPoint = 0.005f;
constexpr unsigned kReducedSettlingMs = 6000;
constexpr double kVerticalZoom = 50.0;

// One recording stage as data: which buffers get which codes, which pair is
// read, the names of X and Y (an empty one is read and dropped), and how the
// page shows them.
struct RecordingStage {
    unsigned id;
    int firstBuffer; // 0: buffers 1 and 2, 2: buffers 3 and 4
    unsigned short codes[2];
    std::uint8_t pair;
    const char* nameX;
    const char* nameY;
    bool zoom;            // the vertical axis at 50 times the data range
    int firstColumnWidth; // 0: columns of equal width
};

constexpr RecordingStage kRecordingStages[] = {
    {SourceSignalsCheckStage, 0, {0, 1}, SourceSignalPair, "SourceSignalX", "SourceSignalY", false, 120},
    {FilteredSignalsCheckStage, 2, {10, 11}, FilteredSignalPair, "FilteredSignalX", "FilteredSignalY", false, 120},
    {AmpRegulatorStaticCheckStage, 2, {21, 42}, FilteredSignalPair, "DacMV", "", true, 0},
    {AmpRegulatorDynamicCheckStage, 2, {20, 25}, FilteredSignalPair, "AmplitudeX", "PeriodXMax", false, 135},
    {PhaseRegulatorCheckStage, 2, {21, 42}, FilteredSignalPair, "", "FeedbackErrorMV", true, 0},
};

const RecordingStage& RecordingStageOf(unsigned id)
{
    for (const RecordingStage& row : kRecordingStages)
        if (row.id == id)
            return row;
    throw AssertionFailure("false", kWizardFormSource, 1700);
}

bool AskRetry(int caption, int text)
{
    return Dialogs().MessageBox(LoadStdString(text), LoadStdString(caption), MB_YESNO | MB_ICONERROR) == IDYES;
}

bool IsCheckStage(unsigned id) { return id >= SourceSignalsCheckStage && id <= PhaseRegulatorCheckStage; }
} // namespace

TCheckStagePage& TMmConfigWizardFrm::CheckPageOfStage(unsigned stageId)
{
    if (!IsCheckStage(stageId))
        throw AssertionFailure("false", kWizardFormSource, 1710);
    return CheckPages[stageId - SourceSignalsCheckStage];
}

void TMmConfigWizardFrm::OnCheckStage(TWizardStage*, TWizardEvent event, bool* result)
{
    // The stage served is the engine's current one: during a move it is still the one left.
    TWizardStage* current = wizard->GetCurrentStage();
    const unsigned id = current->GetId();
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered: RunRecordingStage(id); return;
    case TWizardEvent::StageLeftByBack: current->GetButtonsState().nextEnabled = false; return;
    case TWizardEvent::StageLeftByNext: ProceedCheck(id, result); return;
    case TWizardEvent::WizardExit: return;
    default: throw AssertionFailure("false", kWizardFormSource, 1720);
    }
}

void TMmConfigWizardFrm::RunRecordingStage(unsigned stageId)
{
    const RecordingStage& row = RecordingStageOf(stageId);
    if (!BeginCheckStage(stageId))
        return;
    // The old module has no assignments for its coil signals: its buffers record them as they are.
    const bool assign = !(IsOldMmBoard(*versions) && stageId <= FilteredSignalsCheckStage);
    if (assign && !WriteStageTelemetry(row.firstBuffer, row.codes))
        return;
    if (stageId == AmpRegulatorDynamicCheckStage)
        StepAmplitudeSetPoint();
    if (!CaptureWithRetry())
        return;
    std::vector<NamedSignal> kept;
    for (;;) {
        ShowStatus(LoadStdString(kReadingStatus));
        NamedSignal x(row.nameX), y(row.nameY);
        if (communicator->ReadSignalsToVectors(row.pair, x.samples, y.samples)) {
            for (NamedSignal* signal : {&x, &y})
                if (!signal->name.empty())
                    kept.push_back(*signal);
            break;
        }
        HideStatus();
        if (!AskRetry(kReadCaption, kReadText))
            return;
    }
    TSignalsList inputs;
    for (const NamedSignal& signal : kept)
        inputs.push_back(signal.samples);
    analyzers->GetAnalyzer(stageId)->SetSignals(inputs);
    signalsRepository.ClearStageSignals(stageId);
    for (const NamedSignal& signal : kept)
        signalsRepository.AddStageSignal(stageId, signal);
    HideStatus();
    ShowCheckResults(stageId, kept, row.zoom, row.firstColumnWidth);
}

bool TMmConfigWizardFrm::BeginCheckStage(unsigned stageId)
{
    stageCompleted[stageId] = false;
    criteriaIgnored[stageId] = false;
    TCheckStagePage& page = CheckPageOfStage(stageId);
    ClearChart(page.chart);
    ClearCheckGrid(page.grid);
    UncheckButtons(page.effects, page.noEffects);
    page.explanation->SetText("");
    page.explanation->SetEnabled(false);
    ApplyButtonsState(wizard->GetCurrentStage());
    TCheckers checkers;
    if (!ReadStageCriteria(stageId, checkers)) {
        confirmClose = false;
        Close();
        return false;
    }
    analyzers->GetAnalyzer(stageId)->SetCheckers(checkers);
    return true;
}

bool TMmConfigWizardFrm::WriteStageTelemetry(int firstBuffer, const unsigned short (&codes)[2])
{
    for (;;) {
        ShowStatus(LoadStdString(kWritingStatus));
        const bool first = ConfigureTelemetryChannel(firstBuffer, codes[0]);
        const bool second = ConfigureTelemetryChannel(firstBuffer + 1, codes[1]);
        HideStatus();
        if (first && second)
            return true;
        if (!AskRetry(kTelemetryCaption, kTelemetryText))
            return false;
    }
}

void TMmConfigWizardFrm::StepAmplitudeSetPoint()
{
    const tRawValue configured = mmStorage->GetValue(kSetPoint);
    mmStorage->SetFloatValue(kSetPoint, kReducedSetPoint);
    // A failed drop only spoils this recording, which the analyser then judges;
    // a failed restore would leave the sensor driven at a fraction of its amplitude.
    if (communicator->WriteParam(MeasuringModule, kSetPoint, mmStorage.get()))
        setPointLeftReduced = true;
    ShowStatus(LoadStdString(kWaitingStatus));
    WaitMs(kReducedSettlingMs);
    HideStatus();
    for (;;) {
        mmStorage->SetValue(kSetPoint, configured);
        ShowStatus(LoadStdString(kWritingStatus));
        const bool restored = communicator->WriteParam(MeasuringModule, kSetPoint, mmStorage.get());
        HideStatus();
        if (restored) {
            setPointLeftReduced = false;
            return;
        }
        setPointLeftReduced = true;
        if (!AskRetry(kSetPointCaption, kSetPointText))
            return;
    }
}

bool TMmConfigWizardFrm::CaptureWithRetry()
{
    for (;;) {
        ShowStatus(LoadStdString(kReadingStatus));
        const bool captured = communicator->CaptureSignals();
        HideStatus();
        if (captured)
            return true;
        if (!AskRetry(kCaptureCaption, kCaptureText))
            return false;
    }
}

void TMmConfigWizardFrm::ShowCheckResults(unsigned stageId, const std::vector<NamedSignal>& plotted, bool zoom,
                                          int firstColumnWidth)
{
    TCheckStagePage& page = CheckPageOfStage(stageId);
    TAnalyzer* analyzer = analyzers->GetAnalyzer(stageId);
    ShowStatus(LoadStdString(kCalculatingStatus));
    for (const NamedSignal& signal : plotted)
        AddSignalToChart(page.chart, signal);
    if (zoom) {
        page.chart->Flush();
        ZoomLeftAxis(page.chart, kVerticalZoom);
    }
    analyzer->Analyze();
    TGridContainer results;
    analyzer->GetResultsTable(results);
    FillGridFromTable(page.grid, &results);
    SetGridFixedCells(page.grid, 1);
    checkGridFirstColumn_[stageId - SourceSignalsCheckStage] = firstColumnWidth;
    LayoutCheckGrid(stageId);
    ColourCheckResults(page.grid, *analyzer);
    stageCompleted[stageId] = true;
    HideStatus();
}

void TMmConfigWizardFrm::LayoutCheckGrid(unsigned stageId)
{
    TStringGrid* grid = CheckPageOfStage(stageId).grid;
    const int firstWidth = checkGridFirstColumn_[stageId - SourceSignalsCheckStage];
    // Only the widths change here: the title cells were set with the table,
    // and setting them again would repaint the verdict colours away.
    if (firstWidth > 0) {
        // The designed width, or what the parameter names need if that is more.
        grid->resizeColumnToContents(0);
        FitGridColumns(grid, std::max(firstWidth, grid->ColWidth(0)));
    } else {
        SpreadGridColumns(grid);
    }
    FitGridHeight(grid);
}

void TMmConfigWizardFrm::ColourCheckResults(TStringGrid* grid, const TAnalyzer& analyzer)
{
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        for (int col = grid->FixedCols(); col < grid->ColCount(); ++col)
            grid->SetCellColor(col, row,
                               GetCheckCellColor(analyzer.GetChecksResults(), col - grid->FixedCols(),
                                                 row - grid->FixedRows()));
}

void TMmConfigWizardFrm::ProceedCheck(unsigned stageId, bool* result)
{
    TCheckStagePage& page = CheckPageOfStage(stageId);
    TAnalyzer* analyzer = analyzers->GetAnalyzer(stageId);
    const bool noDefects = analyzer->SetUserEnteredEffects(page.effects->Checked(), page.explanation->Text());
    // A run that ended before its verdicts leaves the analyser with an earlier
    // run's: those do not speak for this one.
    if (noDefects && stageCompleted[stageId] && !analyzer->HasFailedChecks())
        return;
    *result = Dialogs().MessageBox(LoadStdString(kProceedText), LoadStdString(kProceedCaption),
                                   MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool TMmConfigWizardFrm::AllStagesPassed() const
{
    for (unsigned id = SourceSignalsCheckStage; id <= PhaseRegulatorCheckStage; ++id) {
        const TWizardStage* stage = wizard != nullptr ? wizard->FindStage(id) : nullptr;
        if (stage == nullptr || !stage->GetStatus().enabled)
            continue;
        if (!stageCompleted[id] || analyzers->GetAnalyzer(id)->HasFailedChecks())
            return false;
    }
    return true;
}
