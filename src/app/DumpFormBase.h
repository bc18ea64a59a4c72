#pragma once
// What the register dump form and the DSP EEPROM dump form share: their
// controls, the status texts, the cancel button and how a run starts and ends
// on the form. The runs themselves (services/RegisterDumpRun, DspDumpRun) are
// ticked by the form's timers and never touch a control.
//
// While a run goes the start buttons are disabled; the cancel button, Escape
// and the title bar's close all ask the run to stop after the step in flight,
// and a close asked for during a run closes the form once the run has ended.
#include <string>

#include "platform/vcl/Button.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ProgressBar.h"
#include "platform/vcl/Timer.h"
#include "lib/FileWriteResult.h"
#include "services/DumpStep.h"
#include "services/ImageFiles.h"

class IMainWindowLink;
class QGridLayout;

class TDumpFormBase : public TForm {
public:
    TButton *ButtonFmToFile, *ButtonFileToFm, *ButtonCancel;
    TProgressBar* ProgressBar;
    TLabel* LabelStatus;
    TLabel *Label1, *LabelCurReg, *Label4, *LabelCurRegName, *Label2;
    TGroupBox* GroupBox1;
    TLabel* LabelFileName;
    TTimer *TimerRead, *TimerWrite;
    TOpenDialog* OpenDialog;
    TSaveDialog* SaveDialog;

    void FormShow(TObject* sender);
    void ButtonCancelClick(TObject* sender);
    virtual void ButtonFmToFileClick(TObject* sender) = 0;
    virtual void ButtonFileToFmClick(TObject* sender) = 0;
    virtual void TimerReadTimer(TObject* sender) = 0;
    virtual void TimerWriteTimer(TObject* sender) = 0;

    // A read or write run is under way (its timer runs or its step is in flight).
    virtual bool RunGoing() const = 0;

    static constexpr const char* kNoFile = "-------";

protected:
    struct Design {
        int clientHeight;
        int readMs, writeMs; // the timers, which start stopped
        const char* filter;  // the file dialogs' filter, "Name|*.ext"
        const char* extension;
    };
    TDumpFormBase(const std::string& name, QWidget* owner, IMainWindowLink& window, const Design& design);

    // The grid of the current register and status rows, for a form's own rows.
    QGridLayout* InfoGrid() const { return info_; }
    int NextInfoRow() const;
    // The design's width, fixed, and its height, which a status message
    // that needs more lines makes grow.
    void FixWidth();

    virtual void RequestAbort() = 0;

    // The program's operation plan with the window's painting waiter.
    DumpLinks Links() const;
    IMainWindowLink& Window() const { return window_; }

    void BeginRun(TTimer* timer, int statusText);
    void ShowPosition(const DumpPosition& position);
    // Every end but a failure: the timers stop and the status shows `status`.
    void EndRun(const std::string& status);
    // A failure: a message box with the result's text and `extraLine` after a
    // line break when not empty, then the error status.
    void EndRunFailed(ModbusResult code, const std::string& extraLine);
    // After a tick that threw (the form's run already dropped): the step in
    // flight is stopped, the protected access closed when `closeAccess`, and
    // the form ends in the error status, so that it can be closed.
    void AbandonRun(bool closeAccess);
    // The end of a tick's outcome that is not Running or Done.
    void EndRunBy(DumpTick tick, ModbusResult code, const std::string& failureLine = {});

    // The open dialog for a write run: false when cancelled; else the file is
    // named on the form and the status reads "reading from the file".
    bool ChooseImageToLoad();
    // Tells why an image was refused (the checksum by texts 125 and 705);
    // true when it loaded.
    bool AcceptLoadedImage(const ImageLoadResult& loaded);
    // The status a saved image ends the read run with; a failed write is
    // journalled and told.
    std::string SavedImageStatus(const FileWriteResult& written);

    std::string textError_, textAborted_, textDone_;

private:
    void SetRunButtons(bool running);
    void AskClose(TCloseAction& action);

    IMainWindowLink& window_;
    QGridLayout* info_ = nullptr;
    int clientHeight_;
    bool closeWhenEnded_ = false;
};
