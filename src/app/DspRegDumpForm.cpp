/*
 * Reads the measuring module's parameters into the program's DSP store and saves them to a file,
 * or sends a loaded image to the module. A button click prepares the store or image, StartRun
 * builds a fresh run over it, and BeginRun starts the timer. Each tick then advances the run and
 * re-arms the timer until an outcome other than Running ends it through EndRun or EndRunBy. A read
 * ends in the save; a write ends in committing the image to the program's store.
 */
#include "app/DspRegDumpForm.h"

#include <QGridLayout>

#include "app/DataControl.h"
#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"
#include "services/DumpWriteCommit.h"

TFormDspRegDump* FormDspRegDump = nullptr;

namespace {
constexpr int kClientHeight = 252;
constexpr int kIntervalMs = static_cast<int>(TDspDumpRun::kIntervalMs);
constexpr int kTextReading = 700, kTextWriting = 706;
} // namespace

TFormDspRegDump::TFormDspRegDump(QWidget* owner, IMainWindowLink& window)
    : TDumpFormBase("FormDspRegDump", owner, window,
                    {kClientHeight, kIntervalMs, kIntervalMs, "DspEeprom|*.dsp", "dsp"})
{
    FormDspRegDump = this;
    Label5 = new TLabel(this, "Label5");
    LabelTries = new TLabel(this, "LabelTries");
    LabelTries->SetCaption("0");
    const int row = NextInfoRow();
    InfoGrid()->addWidget(Label5, row, 0);
    InfoGrid()->addWidget(LabelTries, row, 1);
    // The base constructor ran this before the two labels above existed, so it has to run again
    // here.
    ApplyCaptions();
}

TFormDspRegDump::~TFormDspRegDump()
{
    if (FormDspRegDump == this)
        FormDspRegDump = nullptr;
}

void TFormDspRegDump::RequestAbort()
{
    if (run_)
        run_->RequestAbort();
}

void TFormDspRegDump::StartRun(bool reading, TParametersStorage& store)
{
    reading_ = reading;
    // Taken once per run, so the commit after a write uses the level the run started with even if
    // AccessLevel changes meanwhile.
    runLevel_ = AccessLevel;
    run_ = std::make_unique<TDspDumpRun>(Links(), store, runLevel_);
    if (reading)
        run_->StartRead();
    else
        run_->StartWrite();
    ShowPosition(run_->Position());
    LabelTries->SetCaption("0");
    BeginRun(reading ? TimerRead : TimerWrite, reading ? kTextReading : kTextWriting);
}

void TFormDspRegDump::ButtonFmToFileClick(TObject*)
{
    if (RunGoing())
        return;
    // The placeholder is what makes SaveDspDumpToFile ask for a file name when the read is done.
    LabelFileName->SetCaption(kNoFile);
    StartRun(true, Program().DspParamsStorage);
}

void TFormDspRegDump::ButtonFileToFmClick(TObject*)
{
    if (RunGoing())
        return;
    if (!ChooseImageToLoad())
        return;

    // Loaded into a local first, so a refused file leaves image_ as it was. The accepted image
    // must stay alive in image_, because the run and the final commit both use it.
    auto image = std::make_unique<TParametersStorage>(&Program().DspParamsDescription);
    if (!AcceptLoadedImage(LoadDspImage(OpenDialog->FileName, *image)))
        return;
    image_ = std::move(image);
    StartRun(false, *image_);
}

void TFormDspRegDump::TimerReadTimer(TObject*)
{
    TTimer* timer = reading_ ? TimerRead : TimerWrite;
    // Stopped for the length of the step and started again only on Running, so a slow step is not
    // overlapped by this timer's next tick.
    timer->SetEnabled(false);
    DumpTick tick;
    try {
        FillingControlsScope filling; // the answers enter the store through ProcessDsp
        tick = run_->Tick();
    } catch (...) {
        // Dropped before AbandonRun, so RunGoing() is already false when EndRun finishes the form;
        // the exception then travels on.
        run_.reset();
        AbandonRun(false);
        throw;
    }
    LabelTries->SetCaption(std::to_string(run_->Tries()));
    if (tick == DumpTick::Running) {
        // With no failed tries the plain reading or writing text stands; from the first failure
        // on, the last error is shown until the counter is zero again.
        LabelStatus->SetCaption(run_->Tries() > 0 ? GetModbusErrorText(run_->LastFailure())
                                                  : LoadStr(reading_ ? kTextReading : kTextWriting));
        ShowPosition(run_->Position());
        timer->SetEnabled(true);
        return;
    }
    if (tick == DumpTick::Done) {
        if (reading_) {
            EndRun(SaveDspDumpToFile());
            return;
        }
        // Reached only on Done: an aborted or failed write does not commit the image.
        CommitWrittenDspParams(*image_, Program().DspParamsStorage, runLevel_);
    }
    EndRunBy(tick, run_->LastFailure());
}

std::string TFormDspRegDump::SaveDspDumpToFile()
{
    if (LabelFileName->Caption() == kNoFile) {
        // A cancelled dialog still ends the run as done, since the read itself succeeded and its
        // values are in the store.
        if (!SaveDialog->Execute())
            return textDone_;
        LabelFileName->SetCaption(SaveDialog->FileName);
    }
    const FileWriteResult written = SaveDspImage(LabelFileName->Caption(), Program().DspParamsStorage);
    return SavedImageStatus(written);
}
