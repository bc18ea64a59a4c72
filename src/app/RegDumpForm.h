#pragma once
// The register dump form: "Из расходомера в файл" reads every section of the
// processor-module map into the value store and saves a ".mbr" image of it;
// "Из файла в расходомер" loads an image (checked whole before anything is
// sent) and writes every parameter writable at the access level back, one
// parameter per plan. The value store takes the written values only once the
// device took the whole image.
#include <memory>
#include <string>

#include "app/DumpFormBase.h"
#include "device/ParametersStorage.h"
#include "services/RegisterDumpRun.h"

class TFormRegDump : public TDumpFormBase {
public:
    TFormRegDump(QWidget* owner, IMainWindowLink& window);
    ~TFormRegDump() override;

    void ButtonFmToFileClick(TObject* sender) override;
    void ButtonFileToFmClick(TObject* sender) override;
    void TimerReadTimer(TObject* sender) override;
    void TimerWriteTimer(TObject* sender) override;
    // Writes the image of the value store to the file named by LabelFileName,
    // proposing "№<serial>_<dd.mm.yyyy>" when none is named; the run's final
    // status: done (also when the user cancelled the dialog) or error.
    std::string SaveToFile();

    bool RunGoing() const override { return run_ && run_->IsRunning(); }

private:
    void RequestAbort() override;
    DumpTick TickRun();
    // A write run that ended before its last parameter: the journal says so
    // and up to which register the device took the image.
    void JournalWriteStopped(const std::string& reason);

    std::unique_ptr<TRegisterDumpRun> run_;
    std::unique_ptr<TParametersStorage> image_; // the loaded image the write run sends
    int runLevel_ = 3;
};

extern TFormRegDump* FormRegDump;
