/*
 * Builds the controls shared by the dump forms and carries a run's state onto them. A derived form
 * creates its run and calls BeginRun, which starts one timer; the timer's handler ticks the run,
 * shows its position and finally calls one of the ending methods. These all pass through EndRun,
 * which stops the timers, frees the start buttons and performs a close that was put off.
 * Cancelling or closing during a run only requests an abort, so the actual ending still comes from
 * a tick.
 */
#include "app/DumpFormBase.h"

#include <QGridLayout>
#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "window/MainState.h"
#include "app/MainWindowLink.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {
constexpr int kFormWidth = 460;
constexpr int kTextError = 701, kTextAborted = 702, kTextDone = 703;
constexpr int kTextAbort = 707, kTextClose = 708, kTextWaiting = 709;
constexpr int kTextExchangeTimeout = 115;
constexpr int kTextReadingFile = 704, kTextChecksum = 705, kTextChecksumStatus = 125;
constexpr int kTextFileNotOpened = 40;
} // namespace

TDumpFormBase::TDumpFormBase(const std::string& name, QWidget* owner, IMainWindowLink& window, const Design& design)
    : TForm(name, owner), window_(window), clientHeight_(design.clientHeight)
{
    auto* box = new QVBoxLayout(this);

    auto* starts = new QHBoxLayout;
    ButtonFmToFile = new TButton(this, "ButtonFmToFile");
    ButtonFileToFm = new TButton(this, "ButtonFileToFm");
    starts->addWidget(ButtonFmToFile, 1);
    starts->addWidget(ButtonFileToFm, 1);
    box->addLayout(starts);

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    LabelFileName = new TLabel(GroupBox1, "LabelFileName");
    // A long path must not widen the fixed form: it is elided in the middle.
    LabelFileName->SetShowsPath(true);
    LabelFileName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    (new QVBoxLayout(GroupBox1))->addWidget(LabelFileName);
    box->addWidget(GroupBox1);

    // Kept in info_ because derived forms append their own rows after this constructor; column 3,
    // the register name, takes the spare width.
    info_ = new QGridLayout;
    Label1 = new TLabel(this, "Label1");
    LabelCurReg = new TLabel(this, "LabelCurReg");
    Label4 = new TLabel(this, "Label4");
    LabelCurRegName = new TLabel(this, "LabelCurRegName");
    Label2 = new TLabel(this, "Label2");
    LabelStatus = new TLabel(this, "LabelStatus");
    LabelStatus->SetFontBold(true);
    LabelStatus->SetShowsMessages();
    info_->addWidget(Label1, 0, 0);
    info_->addWidget(LabelCurReg, 0, 1);
    info_->addWidget(Label4, 0, 2);
    info_->addWidget(LabelCurRegName, 0, 3);
    info_->addWidget(Label2, 1, 0);
    info_->addWidget(LabelStatus, 1, 1, 1, 3);
    info_->setColumnStretch(3, 1);
    box->addLayout(info_);

    ProgressBar = new TProgressBar(this, "ProgressBar");
    box->addWidget(ProgressBar);
    box->addStretch(1);

    auto* bottom = new QHBoxLayout;
    ButtonCancel = new TButton(this, "ButtonCancel");
    ButtonCancel->Cancel = true;
    bottom->addStretch(1);
    bottom->addWidget(ButtonCancel);
    box->addLayout(bottom);

    TimerRead = new TTimer(this, "TimerRead");
    // Both timers stay stopped until BeginRun, as there is no run to tick before that.
    TimerRead->SetEnabled(false);
    TimerRead->SetInterval(design.readMs);
    TimerWrite = new TTimer(this, "TimerWrite");
    TimerWrite->SetEnabled(false);
    TimerWrite->SetInterval(design.writeMs);
    OpenDialog = new TOpenDialog(this, "OpenDialog");
    SaveDialog = new TSaveDialog(this, "SaveDialog");
    OpenDialog->Filter = SaveDialog->Filter = design.filter;
    // The images are found by their own filter: a saved one must carry its extension.
    OpenDialog->DefaultExt = SaveDialog->DefaultExt = design.extension;

    // Comes after the whole layout is filled, because the height is taken from the layout's
    // minimum size.
    FixWidth();
    // A derived form that adds controls calls this again from its own constructor.
    ApplyCaptions();

    // The handlers are only stored here and called later, when the derived object is complete, so
    // the pure virtual ones reach the derived form's versions.
    ButtonCancel->OnClick = [this](TObject* sender) { ButtonCancelClick(sender); };
    ButtonFmToFile->OnClick = [this](TObject* sender) { ButtonFmToFileClick(sender); };
    ButtonFileToFm->OnClick = [this](TObject* sender) { ButtonFileToFmClick(sender); };
    TimerRead->SetOnTimer([this](TObject* sender) { TimerReadTimer(sender); });
    TimerWrite->SetOnTimer([this](TObject* sender) { TimerWriteTimer(sender); });
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnClose = [this](TObject*, TCloseAction& action) { AskClose(action); };
}

// Rows 0 and 1 are taken above, so the first call gives 2. Nothing is reserved: once a widget sits
// in row 2 the next call gives 3, so a caller placing several widgets in one row must keep the
// number.
int TDumpFormBase::NextInfoRow() const { return info_->rowCount(); }

void TDumpFormBase::FixWidth()
{
    setFixedWidth(kFormWidth);
    // The design height is a lower bound: with 252 designed and a minimum hint of 280 the form
    // becomes 280 high, with a hint of 200 it stays 252.
    resize(kFormWidth, std::max(clientHeight_, minimumSizeHint().height()));
}

void TDumpFormBase::FormShow(TObject*)
{
    FixWidth();
    // Showing the form again during a run must not wipe its progress or re-enable the start
    // buttons.
    if (RunGoing())
        return;
    closeWhenEnded_ = false;
    LabelFileName->SetCaption(kNoFile);
    LabelCurReg->SetCaption(kNoFile);
    LabelCurRegName->SetCaption(kNoFile);
    ProgressBar->SetPosition(0);
    LabelStatus->SetCaption(LoadStr(kTextWaiting));
    ButtonCancel->SetCaption(LoadStr(kTextClose));
    // These three are empty until the first show. EndRun compares against textDone_, so they have
    // to be loaded before a run can end.
    textError_ = LoadStr(kTextError);
    textAborted_ = LoadStr(kTextAborted);
    textDone_ = LoadStr(kTextDone);
    SetRunButtons(false);
}

void TDumpFormBase::ButtonCancelClick(TObject*)
{
    // The run is not ended here: a later tick sees the request and ends it through EndRun. Without
    // a run the button closes the form.
    if (RunGoing())
        RequestAbort();
    else
        SetModalResult(mrOk);
}

void TDumpFormBase::AskClose(TCloseAction& action)
{
    if (!RunGoing())
        return;
    // The step in flight and, after a write, the closing of the protected
    // access must end first; the form closes when the run has.
    RequestAbort();
    closeWhenEnded_ = true;
    action = TCloseAction::caNone;
}

DumpLinks TDumpFormBase::Links() const
{
    ProgramObjects& program = Program();
    DumpLinks links{&program.OperationPlan, &program.Composers, &window_.Waiter(), &program.ActiveComSetup, {}};
    // The setter holds the bare master pointer, so these links must not be used after that master
    // is gone. Without a master the member keeps its initial value.
    if (ModbusMaster* master = window_.Master())
        links.setFloatByteOrder = [master](unsigned order) { master->SetFloatByteOrder(order); };
    return links;
}

void TDumpFormBase::SetRunButtons(bool running)
{
    ButtonFmToFile->SetEnabled(!running);
    ButtonFileToFm->SetEnabled(!running);
    ButtonCancel->SetCaption(LoadStr(running ? kTextAbort : kTextClose));
}

void TDumpFormBase::BeginRun(TTimer* timer, int statusText)
{
    // The timer is started last, when buttons and status already show the run. The derived form
    // must have created its run before this call.
    SetRunButtons(true);
    LabelStatus->SetCaption(LoadStr(statusText));
    timer->SetEnabled(true);
}

void TDumpFormBase::ShowPosition(const DumpPosition& position)
{
    LabelCurReg->SetCaption(std::to_string(position.reg));
    LabelCurRegName->SetCaption(position.name);
    // The range goes before the position that is measured against it.
    ProgressBar->SetMax(static_cast<int>(position.maximum));
    ProgressBar->SetPosition(static_cast<int>(position.position));
}

void TDumpFormBase::EndRun(const std::string& status)
{
    // Both are stopped because the caller does not say which one drove the run; stopping an idle
    // timer changes nothing.
    TimerRead->SetEnabled(false);
    TimerWrite->SetEnabled(false);
    LabelStatus->SetCaption(status);
    // "Выполнено" under a full bar; any other end empties it.
    ProgressBar->SetPosition(status == textDone_ ? ProgressBar->Max() : 0);
    SetRunButtons(false);
    if (closeWhenEnded_) {
        // Cleared before closing, so the request does not carry over to the end of a later run.
        closeWhenEnded_ = false;
        SetModalResult(mrOk);
    }
}

void TDumpFormBase::EndRunFailed(ModbusResult code, const std::string& extraLine)
{
    // Stopped before the message box, not just in EndRun: the box is modal but timers keep firing
    // under it, and a tick would go on with the failed run.
    TimerRead->SetEnabled(false);
    TimerWrite->SetEnabled(false);
    std::string message = GetModbusErrorText(code);
    if (!extraLine.empty())
        message += "\n" + extraLine;
    Dialogs().MessageBox(message, MessageCaption, MB_OK);
    EndRun(textError_);
}

void TDumpFormBase::AbandonRun(bool closeAccess)
{
    // The step in flight is stopped first, since closing the access works through the same links
    // and needs the plan free.
    const DumpLinks links = Links();
    StopPlan(links.plan);
    if (closeAccess)
        CloseProtectedAccess(links);
    EndRun(textError_);
}

void TDumpFormBase::EndRunBy(DumpTick tick, ModbusResult code, const std::string& failureLine)
{
    // Only Failed uses `code` and `failureLine`; the other endings show a fixed text without a
    // message box. Running leaves the form as it is.
    switch (tick) {
    case DumpTick::Failed: EndRunFailed(code, failureLine); break;
    case DumpTick::Aborted: EndRun(textAborted_); break;
    case DumpTick::TimedOut: EndRun(LoadStr(kTextExchangeTimeout)); break;
    case DumpTick::Done: EndRun(textDone_); break;
    case DumpTick::Running: break;
    }
}

bool TDumpFormBase::ChooseImageToLoad()
{
    // Reset before the dialog, so cancelling leaves the placeholder and not the previous file's
    // name.
    LabelFileName->SetCaption(kNoFile);
    if (!OpenDialog->Execute())
        return false;
    LabelStatus->SetCaption(LoadStr(kTextReadingFile));
    LabelFileName->SetCaption(OpenDialog->FileName);
    return true;
}

bool TDumpFormBase::AcceptLoadedImage(const ImageLoadResult& loaded)
{
    if (loaded.Loaded())
        return true;
    // A bad checksum has its own fixed texts; other refusals show the loader's message. No run has
    // begun at this point, so the start buttons are still enabled and another file can be chosen
    // at once.
    if (loaded.status == ImageLoadStatus::BadCheckSum) {
        LabelStatus->SetCaption(LoadStr(kTextChecksumStatus));
        Dialogs().MessageBox(LoadStr(kTextChecksum), MessageCaption, MB_OK);
    } else {
        LabelStatus->SetCaption(textError_);
        Dialogs().MessageBox(loaded.message, MessageCaption, MB_OK);
    }
    return false;
}

std::string TDumpFormBase::SavedImageStatus(const FileWriteResult& written)
{
    // The status is returned, not shown, for the caller to hand to EndRun, where textDone_ fills
    // the bar and textError_ empties it.
    if (written.ok)
        return textDone_;
    // The old file, if any, is untouched; say so rather than "done".
    const std::string text = LoadStr(kTextFileNotOpened) + ": " + written.reason;
    WriteToLog(text, 1);
    Dialogs().MessageBox(text, MessageCaption, MB_OK);
    return textError_;
}
