#pragma once
// The current-output calibration wizard: five pages (start, 4 mA, 20 mA,
// calculation, test) that put the device's 4-20 mA output into simulation,
// take the currents an external ammeter measured, let the device compute its
// coefficients and test any current from 3 to 25 mA. Each step is a short
// write run in place on the operation plan; the 100 ms timer then shows its
// outcome, judged by the command kept in flight (`PendingCommand`). The main
// window opens it modally with its timers paused and restores the simulation
// settings afterwards; hiding the form ends the simulation.
#include <string>

#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Timer.h"
#include "services/CurrentCalibration.h"

class TFormCurCalibr : public TForm {
public:
    explicit TFormCurCalibr(QWidget* owner);

    TButton *ButtonBack = nullptr, *ButtonForward = nullptr, *ButtonOkCancel = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet *PageStart = nullptr, *PageSet4mA = nullptr, *PageSet20mA = nullptr, *PageCount = nullptr,
        *PageTest = nullptr;
    TLabel *Label1 = nullptr, *Label6 = nullptr;
    TLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    TEdit* EditFact4mA = nullptr;
    TButton *ButtonSend4mA = nullptr, *Button4 = nullptr;
    TLabel *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr;
    TEdit* EditFact20mA = nullptr;
    TButton *ButtonSend20mA = nullptr, *Button6 = nullptr;
    TLabel *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr, *LabelFact4mA = nullptr,
        *Label15 = nullptr, *LabelFact20mA = nullptr, *Label14 = nullptr, *Label16 = nullptr, *Label17 = nullptr,
        *Label18 = nullptr;
    TButton* ButtonCount = nullptr;
    TLabel *Label23 = nullptr, *Label24 = nullptr, *Label20 = nullptr, *LabelTestSet = nullptr, *Label22 = nullptr,
        *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr, *LabelErr = nullptr, *Label30 = nullptr,
        *Label25 = nullptr;
    TEdit *EditTestSet = nullptr, *EditTestFact = nullptr;
    TButton *ButtonSendTest = nullptr, *ButtonCountErr = nullptr, *ButtonDefaults = nullptr, *ButtonRepeat = nullptr;
    TLabel* Label5 = nullptr;
    TListBox* ListBoxLog = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* LabelStatus = nullptr;
    TTimer* Timer1 = nullptr;

    // What the commands run on: the operation plan, its composers and the
    // window's waiter, and the processor-module value store. Set before the
    // form is shown; without them the form sends nothing.
    void SetLinks(const InPlaceLinks& links, TParametersStorage* store);
    // False when the write that ends the simulation on hiding did not succeed.
    bool SimulationEnded() const { return simulationEnded_; }

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void ButtonForwardClick(TObject* sender);
    void ButtonBackClick(TObject* sender);
    void ButtonOkCancelClick(TObject* sender);
    void Button4Click(TObject* sender);
    void Button6Click(TObject* sender);
    void ButtonSend4mAClick(TObject* sender);
    void ButtonSend20mAClick(TObject* sender);
    void ButtonCountClick(TObject* sender);
    void ButtonSendTestClick(TObject* sender);
    void ButtonCountErrClick(TObject* sender);
    void ButtonDefaultsClick(TObject* sender);
    void ButtonRepeatClick(TObject* sender);
    void Timer1Timer(TObject* sender);

    void SendRequestToSetCurrent(float current);
    void UpdateWizardButtons();
    // kind 2 a request, 0 a success, anything else a failure.
    void AddLogLine(const std::string& text, int kind);

    // Kept from one use of the wizard to the next.
    float Measured4mA = 0.0f;
    float Measured20mA = 0.0f;
    float TestSetCurrent = 20.0f;
    float TestMeasuredCurrent = 20.0f;

private:
    void BuildContents();
    void BuildPages();
    void BuildFrame();
    // Runs one command in place; its request text goes to the status line and
    // the log before the run (`announceFirst`) or after it.
    void RunCommand(const PendingCommand& command, bool announceFirst);
    void AnnounceRequest(const PendingCommand& command);
    std::string Text(const StatusText& text) const;
    CalibrationPage ActiveStep() const;
    void GoTo(TTabSheet* page);
    void EnterCountPage();
    // The edit's text converted within `range` into `value`; false after the
    // refusal was shown (the edit then shows the previous value again).
    bool ReadEntry(TEdit* edit, EntryRange range, float& value);

    InPlaceLinks links_;
    TParametersStorage* store_ = nullptr;
    PendingCommand pending_;
    bool pendingOk_ = false;
    std::string failureText_; // the device's or the link's reason for a failed run
    std::string mA_;          // text 201
    bool finishCaption_ = false;
    bool shown_ = false;
    bool simulationEnded_ = true;
};

extern TFormCurCalibr* FormCurCalibr;
