/*
 * Runs a measurement on the window's own thread: for each stage it writes the control values, lets
 * them settle, then polls processor-module values round by round into pollingData_. Init must
 * supply the descriptions and the communicator before a run can start. The flag stopped_ means
 * both idle and stop requested: Wait processes window events between sleeps, so a handler can set
 * it while the run is still on the stack, and Wait then returns false up through RunMeasurement to
 * Button1Click. A completed run leads to a save dialog and two files.
 */
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"

#include <algorithm>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "device/FunctionsVersions.h"
#include "device/ParametersDescription.h"
#include "lib/Journal.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"

namespace {
constexpr int kClientWidth = 330;
constexpr int kClientHeight = 130;
constexpr int kWaitSliceMs = 15;

constexpr int kOldBoard = 10271;
constexpr int kNoPoints = 10272;
constexpr int kPlanRefused = 10273;
constexpr int kCaption = 10281;
constexpr int kExchangeFailures = 10282;
constexpr int kFailedWrites = 10283;
constexpr int kFailedReads = 10284;
constexpr int kSaveFailed = 10285;
constexpr int kStop = 10290;
constexpr int kOf = 10291;

// Puts the line break before every line but the first, so the text has no trailing break: "a" and
// "b" give "a", a break, "b".
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}
} // namespace

TDelayOnAmpDependenceGetterFrm::TDelayOnAmpDependenceGetterFrm(QWidget* owner, IWaitClock& clock)
    : TForm("DelayOnAmpDependenceGetterFrm", owner), clock_(clock), userLevel_(KANTRELO_ACCESS_LEVEL)
{
    setFixedSize(kClientWidth, kClientHeight);
    auto* column = new QVBoxLayout(this);
    auto* counters = new QGridLayout;
    Label1 = new TLabel(this, "Label1");
    Label2 = new TLabel(this, "Label2");
    Label3 = new TLabel(this, "Label3");
    Label4 = new TLabel(this, "Label4");
    Label5 = new TLabel(this, "Label5");
    Label6 = new TLabel(this, "Label6");
    counters->addWidget(Label1, 0, 0);
    counters->addWidget(Label3, 0, 1, Qt::AlignRight);
    counters->addWidget(Label5, 0, 2);
    counters->addWidget(Label2, 1, 0);
    counters->addWidget(Label4, 1, 1, Qt::AlignRight);
    counters->addWidget(Label6, 1, 2);
    counters->setColumnStretch(2, 1);
    column->addLayout(counters);
    ProgressBar1 = new TProgressBar(this, "ProgressBar1");
    ProgressBar1->SetMax(100);
    column->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = new TButton(this, "Button1");
    CloseOrCancelBtn = new TButton(this, "CloseOrCancelBtn");
    CloseOrCancelBtn->Cancel = true;
    buttons->addWidget(Button1);
    buttons->addWidget(CloseOrCancelBtn);
    column->addLayout(buttons);
    SaveDialog1 = new TSaveDialog(this, "SaveDialog1");
    SaveDialog1->DefaultExt = "csv";
    SaveDialog1->Filter = "csv|*.csv";

    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
    CloseOrCancelBtn->OnClick = [this](TObject* sender) { CloseOrCancelBtnClick(sender); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    // The close box during a run stops it; the window closes once the run has ended.
    OnClose = [this](TObject*, TCloseAction& action) {
        if (stopped_)
            return;
        stopped_ = true;
        closeAfterRun_ = true;
        CloseOrCancelBtn->SetEnabled(false);
        action = TCloseAction::caNone;
    };
    // The plan is read once, here; a plan file edited while the window exists has no effect on it.
    ApplyCaptions();
    ReadConfig(config_, IniFile(ProgramFolder() / kDelayPlanFileName));
}

TDelayOnAmpDependenceGetterFrm::~TDelayOnAmpDependenceGetterFrm() = default;

// The stores are built on the descriptions and the raw pointers are kept, so everything passed in
// must outlive its use by this form.
void TDelayOnAmpDependenceGetterFrm::Init(const TParametersDescription* pmDescription,
                                          const TParametersDescription* mmDescription,
                                          const tFunctionsVersions* versions, IDeviceCommunicator* communicator)
{
    pmDescription_ = pmDescription;
    mmDescription_ = mmDescription;
    versions_ = versions;
    communicator_ = communicator;
    pmStorage_ = std::make_unique<TParametersStorage>(pmDescription);
    mmStorage_ = std::make_unique<TParametersStorage>(mmDescription);
}

void TDelayOnAmpDependenceGetterFrm::FormShow(TObject*)
{
    ResetProgress(static_cast<int>(config_.stages.size()), PlannedRounds(config_));
}

// The checks run while stopped_ is still true, so a refused start leaves the window idle with its
// buttons unchanged. Once the run begins, this method stays on the stack until the end, and the
// events handled inside Wait can re-enter the form; the first test and the disabled button keep a
// second run from starting.
void TDelayOnAmpDependenceGetterFrm::Button1Click(TObject*)
{
    if (!stopped_ || communicator_ == nullptr)
        return;
    // Without version data the board check is skipped.
    if (versions_ != nullptr && IsOldMmBoard(*versions_)) {
        Tell(kOldBoard);
        return;
    }
    if (config_.stages.empty()) {
        Tell(kNoPoints);
        return;
    }
    // RunMeasurement dereferences the parameter lookups and converted control values without
    // testing them, so it relies on this check having passed.
    if (const auto refusals = PlanRefusals(config_, *pmDescription_, *mmDescription_, userLevel_);
        !refusals.empty()) {
        Tell(kPlanRefused, Lines(refusals));
        return;
    }
    stopped_ = false;
    Button1->SetEnabled(false);
    CloseOrCancelBtn->SetCaption(LoadStdString(kStop));
    const unsigned serialNumber = ReadSerialNumber();
    RunCounts counts;
    const bool completed = RunMeasurement(counts);
    // A pending close suppresses the failure message, so the window can go without another dialog.
    if (!closeAfterRun_ && (counts.failedWrites > 0 || counts.failedReads > 0))
        Tell(kExchangeFailures, LoadStdString(kFailedWrites) + " " + std::to_string(counts.failedWrites) + "\n" +
                                    LoadStdString(kFailedReads) + " " + std::to_string(counts.failedReads));
    // A stopped run offers nothing to save, although its partial data stays in pollingData_ until
    // the next run initialises it.
    if (completed && !stopped_)
        OfferToSave(serialNumber);
    Button1->SetEnabled(true);
    CloseOrCancelBtn->SetEnabled(true);
    CloseOrCancelBtn->SetCaption(LoadCaption(Name(), "CloseOrCancelBtn"));
    // This has to come before Close, because OnClose cancels the closing while stopped_ is false.
    stopped_ = true;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        Close();
    }
}

// During a run the button only requests the stop and disables itself; Button1Click enables it
// again once the run has unwound. When idle, the same button closes the window.
void TDelayOnAmpDependenceGetterFrm::CloseOrCancelBtnClick(TObject*)
{
    if (!stopped_) {
        stopped_ = true;
        CloseOrCancelBtn->SetEnabled(false);
        return;
    }
    CloseWithOk();
}

bool TDelayOnAmpDependenceGetterFrm::RunMeasurement(RunCounts& counts)
{
    const int rounds = PlannedRounds(config_);
    ResetProgress(static_cast<int>(config_.stages.size()), rounds);
    pollingData_.Init(&config_);
    // Widened before multiplying, since a 32-bit int would overflow above 2147483 seconds.
    const long long stageMs = static_cast<long long>(config_.stageGettingTimeS) * 1000;
    for (std::size_t s = 0; s < config_.stages.size(); ++s) {
        WriteStageControls(s, counts);
        if (!Wait(config_.changeTimeMs))
            return false;
        int round = 0;
        // Elapsed time is counted in nominal periods, not read from the clock: 2 s at a 500 ms
        // period gives rounds at 0, 500, 1000 and 1500, four in all. Slow reads therefore lengthen
        // the stage but do not reduce its rounds.
        for (long long elapsed = 0; stageMs > elapsed; elapsed += config_.pollPeriodMs, ++round) {
            StepProgress(s, round);
            // The time stamp is taken before the reads, so it marks the start of the round.
            pollingData_.AddTimeStamp(s, DateTime::Now());
            PollRound(s, counts);
            if (!Wait(config_.pollPeriodMs))
                return false;
        }
        // Reached only when every round and its wait has finished; a stage cut short by a stop
        // gets no statistics.
        pollingData_.CalculateStageStatistics(s);
    }
    return true;
}

void TDelayOnAmpDependenceGetterFrm::WriteStageControls(std::size_t stage, RunCounts& counts)
{
    // All controls of a run go to one module, so the store, the map and the module code must be
    // chosen together.
    const bool mm = config_.ControlsMeasuringModule();
    const tDeviceModule module = mm ? MeasuringModule : ProcessorModule;
    TParametersStorage* store = mm ? mmStorage_.get() : pmStorage_.get();
    const TParametersDescription* map = mm ? mmDescription_ : pmDescription_;
    for (const tParamValuePair& pair : config_.stages[stage]) {
        // The plan was checked before the run: every name is known and every value fits.
        store->SetValue(pair.name, *ControlRawValue(*map->GetParamByName(pair.name), mm, pair.value));
        // A failed write is counted and the run goes on; the total is shown at the end.
        if (!communicator_->WriteParam(module, pair.name, store))
            ++counts.failedWrites;
    }
}

// A failed read still adds an entry, an empty one, so each parameter has one entry per round and
// stays in step with the time stamps.
void TDelayOnAmpDependenceGetterFrm::PollRound(std::size_t stage, RunCounts& counts)
{
    for (std::size_t j = 0; j < config_.pollParams.size(); ++j) {
        const std::string& name = config_.pollParams[j];
        std::optional<float> value;
        if (communicator_->ReadParam(ProcessorModule, name, pmStorage_.get()))
            value = PolledValue(*pmDescription_->GetParamByName(name), pmStorage_->GetValue(name));
        else
            ++counts.failedReads;
        pollingData_.AddValue(stage, j, value);
    }
}

bool TDelayOnAmpDependenceGetterFrm::Wait(int milliseconds)
{
    // A negative duration becomes zero; cast to unsigned directly, it would turn into an enormous
    // wait.
    const std::uint64_t end = clock_.Milliseconds() + static_cast<std::uint64_t>(std::max(milliseconds, 0));
    // The wait ends on a slice boundary, so it can run over: 40 ms takes three 15 ms slices, about
    // 45 ms. A zero wait processes no events and just reports whether a stop is pending.
    while (!stopped_ && clock_.Milliseconds() < end) {
        clock_.Sleep(std::chrono::milliseconds(kWaitSliceMs));
        QCoreApplication::processEvents();
    }
    return !stopped_;
}

void TDelayOnAmpDependenceGetterFrm::ResetProgress(int stages, int rounds)
{
    // The bar counts rounds over the whole run: 3 stages of 4 rounds give a maximum of 12, and
    // StepProgress adds one per round.
    ProgressBar1->SetMax(stages * rounds);
    ProgressBar1->SetPosition(0);
    Label3->SetCaption("0");
    Label4->SetCaption("0");
    Label5->SetCaption(LoadStdString(kOf) + " " + std::to_string(stages));
    Label6->SetCaption(LoadStdString(kOf) + " " + std::to_string(rounds));
}

void TDelayOnAmpDependenceGetterFrm::StepProgress(std::size_t stage, int round)
{
    // Stage and round are counted from 0 in the code and from 1 on the screen.
    Label3->SetCaption(std::to_string(stage + 1));
    Label4->SetCaption(std::to_string(round + 1));
    ProgressBar1->SetPosition(ProgressBar1->Position() + 1);
}

// The number is used only in the proposed file name, so a failed read here neither stops the run
// nor enters the failure counts.
unsigned TDelayOnAmpDependenceGetterFrm::ReadSerialNumber()
{
    communicator_->ReadParam(ProcessorModule, "SerialNumberDevice", pmStorage_.get());
    return pmStorage_->GetValue("SerialNumberDevice").AsUShort();
}

void TDelayOnAmpDependenceGetterFrm::OfferToSave(unsigned serialNumber)
{
    SaveDialog1->InitialDir = ProgramFolder().string();
    SaveDialog1->FileName = ProposedSummaryName(serialNumber, DateTime::Now());
    if (SaveDialog1->Execute())
        SaveResults(SaveDialog1->FileName);
}

// The log's path is derived from the chosen summary path. Both files are attempted even if the
// first fails, and one message names those that were not written.
void TDelayOnAmpDependenceGetterFrm::SaveResults(const std::string& fileName)
{
    TGridContainer summary, log;
    pollingData_.FillLogTable(&log);
    pollingData_.FillSummaryTable(&summary);
    const std::filesystem::path summaryFile = fileName;
    const std::filesystem::path logFile = MakeLogFileName(summaryFile);
    std::vector<std::string> failed;
    if (!WriteDelayTable(summary, summaryFile))
        failed.push_back(summaryFile.string());
    if (!WriteDelayTable(log, logFile))
        failed.push_back(logFile.string());
    if (!failed.empty())
        Tell(kSaveFailed, Lines(failed));
}

void TDelayOnAmpDependenceGetterFrm::CloseWithOk() { SetModalResult(mrOk); }

// Each message goes to the journal as an error before the box is shown, so it is recorded even
// while the box waits for an answer.
void TDelayOnAmpDependenceGetterFrm::Tell(int text, const std::string& details)
{
    const std::string message = LoadStdString(text) + (details.empty() ? "" : "\n\n" + details);
    WriteToLog(message, LogError);
    Dialogs().MessageBox(message, LoadStdString(kCaption), MB_OK | MB_ICONERROR);
}
