/*
 * Reads the device's registers into the program's value store and saves them as an image file, or
 * loads such a file and writes it to the device. Each button creates a run, starts it and passes a
 * timer to BeginRun. Every tick switches its timer off, advances the run through TickRun and
 * switches the timer on again only while the run is still going. A finished read goes on to
 * SaveToFile; a finished write commits the image to the value store and may make the program
 * follow the device's new link. The image and the access level of a write stay fixed in image_ and
 * runLevel_ until it has ended.
 */
#include "app/RegDumpForm.h"

#include "app/DataControl.h"
#include "window/MainState.h"
#include "app/MainWindowLink.h"
#include "comm/ProgramObjects.h"
#include "device/Param.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "services/DumpWriteCommit.h"

TFormRegDump* FormRegDump = nullptr;

namespace {
constexpr int kClientHeight = 218;
constexpr int kTextReading = 700, kTextWriting = 706;
constexpr int kTextOutOfRange = 190;
constexpr int kTextExchangeTimeout = 115;
constexpr const char* kLinkParams[] = {"DevAddr", "BaudIndex", "Parity"};

// Whether a write run at `level` sends the device's link: it writes what is
// writable there.
bool RunWritesLink(const TParametersDescription& pm, int level)
{
    // One writable link parameter is enough for true; a name the description lacks is passed over.
    for (const char* name : kLinkParams)
        if (const tParam* param = pm.GetParamByName(name); param != nullptr && IsParamWritable(*param, level))
            return true;
    return false;
}
} // namespace

TFormRegDump::TFormRegDump(QWidget* owner, IMainWindowLink& window)
    : TDumpFormBase("FormRegDump", owner, window,
                    {kClientHeight, static_cast<int>(TRegisterDumpRun::kReadIntervalMs),
                     static_cast<int>(TRegisterDumpRun::kWriteIntervalMs), "ModBusRegs|*.mbr", "mbr"})
{
    FormRegDump = this;
}

TFormRegDump::~TFormRegDump()
{
    // The global is cleared only if it still points here, so a form created later keeps its entry.
    if (FormRegDump == this)
        FormRegDump = nullptr;
}

void TFormRegDump::RequestAbort()
{
    // Only passes the request on: the timer handlers end the run when a tick reports it as
    // aborted.
    if (run_)
        run_->RequestAbort();
}

DumpTick TFormRegDump::TickRun()
{
    try {
        FillingControlsScope filling; // the read answers enter the value store
        return run_->Tick();
    } catch (...) {
        // Asked before run_ is reset. JournalWriteStopped also needs the run, for the last
        // parameter written.
        const bool writing = run_->IsWriting();
        // runLevel_ is set when a write starts, so it has a meaning only together with `writing`.
        const bool closeAccess = writing && runLevel_ < 3;
        if (writing)
            JournalWriteStopped(textError_);
        run_.reset();
        AbandonRun(closeAccess);
        // run_ is null by now. The rethrow carries the timer handler past its further uses of
        // run_, and past the line that would switch its timer on again.
        throw;
    }
}

void TFormRegDump::JournalWriteStopped(const std::string& reason)
{
    // Null means that no parameter had been written yet, which has a wording of its own. Otherwise
    // the line names the last one, as in "40 (Name): reason" after the caption.
    const tParam* last = run_->LastWritten();
    const std::string where = last != nullptr ? LoadCaption(Name(), "TextWriteStoppedAfter") +
                                                    std::to_string(last->address) + " (" + last->name + ")"
                                              : LoadCaption(Name(), "TextWriteStoppedBefore");
    WriteToLog(where + ": " + reason, LogError);
}

void TFormRegDump::ButtonFmToFileClick(TObject*)
{
    if (RunGoing())
        return;
    // Forgets the previous file, which makes SaveToFile ask for a name once this read is done.
    LabelFileName->SetCaption(kNoFile);
    // A read fills the program's own value store directly, with no image in between as a write
    // has.
    run_ = std::make_unique<TRegisterDumpRun>(Links(), Program().PmParamsStorage, AccessLevel);
    run_->StartRead();
    ShowPosition(run_->Position());
    BeginRun(TimerRead, kTextReading);
}

void TFormRegDump::TimerReadTimer(TObject*)
{
    // Off while the tick runs: a wait inside it keeps the window painting and
    // must not meet the next tick.
    TimerRead->SetEnabled(false);
    const DumpTick tick = TickRun();
    if (tick == DumpTick::Running) {
        ShowPosition(run_->Position());
        TimerRead->SetEnabled(true);
        return;
    }
    if (tick == DumpTick::Done) {
        try {
            EndRun(SaveToFile());
        } catch (...) { // no serial number in the map: the form must not stay locked
            EndRun(textError_);
            throw;
        }
        return;
    }
    EndRunBy(tick, run_->FailedCode());
}

std::string TFormRegDump::SaveToFile()
{
    ProgramObjects& program = Program();
    if (LabelFileName->Caption() == kNoFile) {
        SaveDialog->FileName = ProposedDumpFileName(program.PmParamsStorage, DateTime::Now()) + ".mbr";
        // Cancelling the dialog still counts as done: the values read are already in the store,
        // only no file is made.
        if (!SaveDialog->Execute())
            return textDone_;
        LabelFileName->SetCaption(SaveDialog->FileName);
    }
    const FileWriteResult written = SaveRegisterImage(LabelFileName->Caption(), program.PmParamsStorage);
    return SavedImageStatus(written);
}

void TFormRegDump::ButtonFileToFmClick(TObject*)
{
    if (RunGoing())
        return;
    if (!ChooseImageToLoad())
        return;

    // Loaded into a local store first: image_ and run_ change only after the checks below, so a
    // rejected file does not touch the members of an earlier run.
    auto image = std::make_unique<TParametersStorage>(&Program().PmParamsDescription);
    if (!AcceptLoadedImage(LoadRegisterImage(OpenDialog->FileName, *image)))
        return;
    // A link no program could reach the device by is refused before
    // anything is written.
    if (RunWritesLink(Program().PmParamsDescription, AccessLevel) && !LinkValuesUsable(*image)) {
        std::string text = LoadStr(kTextOutOfRange);
        // All the link values are listed, not just the unusable one, each on its own line such as
        // "Parity = 0".
        for (const char* name : kLinkParams)
            text += std::string(name) + " = " + std::to_string(image->GetValue(name).AsUShort()) + "\n";
        LabelStatus->SetCaption(textError_);
        Dialogs().MessageBox(text, MessageCaption, MB_OK);
        return;
    }
    // The run below is built over *image_, so the image has to move into the member first: a local
    // one would be gone when this handler returns.
    image_ = std::move(image);
    // Fixed for the whole run: the commit and the link check at the end use the level the write
    // began with, even if AccessLevel has changed since.
    runLevel_ = AccessLevel;
    run_ = std::make_unique<TRegisterDumpRun>(Links(), *image_, runLevel_);
    run_->StartWrite();
    ShowPosition(run_->Position());
    BeginRun(TimerWrite, kTextWriting);
}

void TFormRegDump::TimerWriteTimer(TObject*)
{
    // It also stays off while the message box below is open, so no further tick meets a run that
    // has ended.
    TimerWrite->SetEnabled(false);
    const DumpTick tick = TickRun();
    if (tick == DumpTick::Running) {
        ShowPosition(run_->Position());
        TimerWrite->SetEnabled(true);
        return;
    }
    // Asked however the write ended, since access can be left open after a failed or aborted run
    // as well.
    if (!run_->AccessClosed()) {
        const std::string text = LoadCaption(Name(), "TextAccessNotClosed");
        WriteToLog(text, 1);
        Dialogs().MessageBox(text, MessageCaption, MB_OK);
    }
    if (tick == DumpTick::Failed)
        JournalWriteStopped(GetModbusErrorText(run_->FailedCode()));
    else if (tick == DumpTick::Aborted)
        JournalWriteStopped(textAborted_);
    else if (tick == DumpTick::TimedOut)
        JournalWriteStopped(LoadStr(kTextExchangeTimeout));
    // Only a complete write is committed; after any other end the value store keeps its former
    // values.
    if (tick == DumpTick::Done) {
        ProgramObjects& program = Program();
        CommitWrittenRegisters(*image_, program.PmParamsStorage, runLevel_);
        // The device now answers on the image's link: the program follows it
        // as after a save of the link page, reconnecting once the form closes.
        if (RunWritesLink(program.PmParamsDescription, runLevel_) && LinkDiffersFromConnection(*image_))
            Window().FollowDeviceLink();
    }
    EndRunBy(tick, run_->FailedCode(), run_->FramHint() ? LoadCaption(Name(), "TextFramJumper") : std::string());
}
