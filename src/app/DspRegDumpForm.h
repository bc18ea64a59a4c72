#pragma once
// The DSP EEPROM dump form: the register dump's counterpart for the measuring
// module's parameters, one parameter per step (the first one, then each one
// writable at the access level). A failed step is tried again until it
// succeeds or the user aborts; LabelTries counts the failures of the
// parameter in flight. Images are ".dsp" files (services/ImageFiles.h).
#include <memory>
#include <string>

#include "app/DumpFormBase.h"
#include "device/ParametersStorage.h"
#include "services/DspDumpRun.h"

class TFormDspRegDump : public TDumpFormBase {
public:
    TFormDspRegDump(QWidget* owner, IMainWindowLink& window);
    ~TFormDspRegDump() override;

    TLabel *Label5, *LabelTries;

    void ButtonFmToFileClick(TObject* sender) override;
    void ButtonFileToFmClick(TObject* sender) override;
    // Both timers tick the run in progress.
    void TimerReadTimer(TObject* sender) override;
    void TimerWriteTimer(TObject* sender) override { TimerReadTimer(sender); }
    // As the register dump's, without a proposed name: the dialog keeps the last one.
    std::string SaveDspDumpToFile();

    bool RunGoing() const override { return run_ && run_->IsRunning(); }

private:
    void RequestAbort() override;
    void StartRun(bool reading, TParametersStorage& store);

    std::unique_ptr<TDspDumpRun> run_;
    std::unique_ptr<TParametersStorage> image_; // the loaded image the write run sends
    bool reading_ = true;
    int runLevel_ = 3;
};

extern TFormDspRegDump* FormDspRegDump;
