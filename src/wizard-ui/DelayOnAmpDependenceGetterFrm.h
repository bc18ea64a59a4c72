#pragma once
// "Съем зависимости задержки от амплитуды ": steps control parameters through
// the stages of the plan file, polls processor-module values after each
// stage has settled, and saves a summary and a log of what it recorded.
// Every wait keeps the window answering, so "Стоп" and the close box end a
// run at the next 15 ms slice.
#include <memory>

#include "MeasureModuleWizard/DelayPlan.h"
#include "MeasureModuleWizard/DelayPollingData.h"
#include "comm/IDeviceCommunicator.h"
#include "platform/WaitClock.h"
#include "device/ParametersStorage.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ProgressBar.h"

struct tFunctionsVersions;

class TDelayOnAmpDependenceGetterFrm : public TForm {
public:
    // Reads the plan from the program folder. The clock paces the waits;
    // tests give one that takes no real time.
    explicit TDelayOnAmpDependenceGetterFrm(QWidget* owner, IWaitClock& clock = SystemWaitClock());
    ~TDelayOnAmpDependenceGetterFrm() override;

    // What the tool works on; none of it is owned. Called once before the window shows.
    void Init(const TParametersDescription* pmDescription, const TParametersDescription* mmDescription,
              const tFunctionsVersions* versions, IDeviceCommunicator* communicator);
    // The access level the plan's control names must be writable at.
    void SetUserLevel(int level) { userLevel_ = level; }

    TLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    TProgressBar* ProgressBar1;
    TButton *Button1, *CloseOrCancelBtn;
    TSaveDialog* SaveDialog1;

    void FormShow(TObject* sender);
    void Button1Click(TObject* sender);
    void CloseOrCancelBtnClick(TObject* sender);

    const tConfig& Config() const { return config_; }
    const TPollingDataStorage& PollingData() const { return pollingData_; }
    bool Running() const { return !stopped_; }

private:
    struct RunCounts {
        int failedWrites = 0;
        int failedReads = 0;
    };
    // False when a stop ended the run.
    bool RunMeasurement(RunCounts& counts);
    void WriteStageControls(std::size_t stage, RunCounts& counts);
    void PollRound(std::size_t stage, RunCounts& counts);
    // False when a stop came during the wait.
    bool Wait(int milliseconds);
    void ResetProgress(int stages, int rounds);
    void StepProgress(std::size_t stage, int round);
    unsigned ReadSerialNumber();
    void OfferToSave(unsigned serialNumber);
    void SaveResults(const std::string& fileName);
    void CloseWithOk();
    void Tell(int text, const std::string& details = {});

    IWaitClock& clock_;
    const TParametersDescription* pmDescription_ = nullptr;
    const TParametersDescription* mmDescription_ = nullptr;
    const tFunctionsVersions* versions_ = nullptr;
    IDeviceCommunicator* communicator_ = nullptr;
    std::unique_ptr<TParametersStorage> pmStorage_, mmStorage_;
    tConfig config_;
    TPollingDataStorage pollingData_;
    int userLevel_;
    bool stopped_ = true;
    bool closeAfterRun_ = false;
};
