// File mode: the window works on a ".mbr" register image in place of a
// device. The worker serves the operation plan from the image; there is no
// polling. Entry identifies the "device" from the image as going on line does,
// then checks the whole image before its values reach the store.
#include "app/MainForm.h"

#include <chrono>
#include <future>
#include <memory>

#include "window/ImageOperation.h"
#include "window/MainState.h"
#include "app/SyncWorkScope.h"
#include "comm/DeviceImage.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "pages/ChartsPage.h"
#include "lib/Journal.h"
#include "platform/IniDocument.h"
#include "platform/StringTable.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/DialogService.h"
#include "services/FileModeImage.h"
#include "services/ImageFiles.h"

namespace {
constexpr int kImageChangedText = 3306; // the file's name follows
constexpr int kChangedBeforeWriteText = 3308; // the file's name follows

// The image is read off the window's thread, which keeps painting meanwhile:
// a big one takes a while to read and parse.
std::shared_ptr<const IniDocument> ReadWhilePainting(const DeviceImage& image, IWaitClock& clock)
{
    std::future<std::shared_ptr<const IniDocument>> reading =
        std::async(std::launch::async, [&image] { return image.Snapshot(); });
    while (reading.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        clock.Sleep(std::chrono::milliseconds(10));
    return reading.get();
}

// A file that cannot be an image is refused before anything changes: the mode,
// the link and the store stay as they are.
bool MayBeImage(const std::string& file)
{
    const std::optional<std::string> refusal = ImageFileRefusal(file);
    if (refusal)
        Dialogs().MessageBox(*refusal, MessageCaption, MB_OK | MB_ICONWARNING);
    return !refusal;
}
} // namespace

void TForm1::MenuFileClick(TObject* sender)
{
    if (Mode() == WorkMode::File || run_.InSyncWork())
        return;
    FinishStartUp();
    if (OpenDialog->Execute() && MayBeImage(OpenDialog->FileName))
        EnterFileMode(sender, OpenDialog->FileName);
}

void TForm1::MenuChooseFileClick(TObject* sender)
{
    if (run_.InSyncWork() || !OpenDialog->Execute() || !MayBeImage(OpenDialog->FileName))
        return;
    FinishStartUp();
    if (Mode() == WorkMode::File) {
        // Only the image goes: the next one is entered from here at once.
        CommunicationPlan* plan = &Program().OperationPlan;
        bool finished = false;
        {
            SyncWorkScope scope(*this);
            finished = waiter_->WaitFor(plan);
        }
        if (!finished)
            StopPlan(plan);
        comThread_->SetWorkMode(WorkMode::Offline);
        comThread_->SetDeviceImage(nullptr);
    }
    EnterFileMode(sender, OpenDialog->FileName);
}

void TForm1::EnterFileMode(TObject* sender, const std::string& file)
{
    ProgramObjects& program = Program();
    // No poll cycle on the way; in file mode none runs.
    const PollHold hold = run_.HoldPoll();
    if (Mode() == WorkMode::Online) {
        // Going off line on the way to the image says so before the port closes.
        run_.CancelRetry();
        run_.OperationEnded();
        GoOfflineSteps(true, true);
    }
    // Nothing of an earlier run may reach the image, nor its results the store.
    imageOperation_.reset();
    ResetPlan(&program.OperationPlan);
    ResetPlan(&program.PollPlan);
    program.PmParamsStorage.Clear();
    WriteToLog(LoadStr(124) + file, LogInfo);
    imageFile_ = file;
    // The worker never meets file mode without its image.
    // A save goes into the file only while it is still the image its page was read from.
    const auto image = std::make_shared<const DeviceImage>(file, [](const IniDocument& read, const IniDocument& now) {
        return SameDeviceImage(read, now, Program().PmParamsDescription);
    });
    comThread_->SetDeviceImage(image);
    comThread_->SetWorkMode(WorkMode::File);
    run_.EnteredFileMode();
    run_.ForgetOfflineAsked();
    try {
        SyncWorkScope scope(*this);
        // The entry reads the file once, before its first request, and works
        // on that: a big image read under the identification's first request
        // would outlast the wait for it, and one still being copied would be
        // read again for every request.
        const DeviceImage::Hold hold(*image);
        if (!ReadWhilePainting(*image, waiter_->Clock())) {
            // It grew past the bound since it was chosen.
            if (const std::optional<std::string> refusal = ImageFileRefusal(file)) {
                FailureRoad(sender, *refusal, MB_OK | MB_ICONWARNING);
                return;
            }
        }
        if (!IdentifyOwnMap(sender))
            return;
        // As the identification left it: it may have written the map mode.
        const std::shared_ptr<const IniDocument> read = image->Snapshot();
        if (LoadFileModeImage(read.get(), program.PmParamsStorage) != FileModeImageLoad::Loaded) {
            WriteToLog(LoadStr(125), LogError);
            FailureRoad(sender, "", 0);
            return;
        }
        if (image->TakeChangeNotice())
            WriteToLog(LoadStr(kImageChangedText) + file, LogError);
        WriteToLog(LoadStr(126) + DateTimeToStr(ImageLastChange(*read)), LogInfo);
        ShowFileMode();
        // A file has no exchange to count and nothing to poll: what the last
        // on-line session counted goes, and the charts stop asking for points.
        // Their points, like the live grid's rows, stay until the user clears them.
        ResetPollStatistics();
        features_.Charts().UncheckPollCharts();
    } catch (...) {
        FailureRoad(sender, "", 0);
        throw;
    }
    TreeView1Click(sender);
}

void TForm1::ContinueImageOperation()
{
    const std::shared_ptr<const DeviceImage> image = comThread_->GetDeviceImage();
    if (Mode() != WorkMode::File || !image || imageOperation_)
        return;
    imageOperation_ = std::make_unique<ImageOperation>(image, Program().OperationPlan);
}

void TForm1::EndImageOperationWhenDone()
{
    if (!run_.OperationRuns())
        imageOperation_.reset();
}

bool TForm1::ImageWritesRefused() const
{
    if (Mode() != WorkMode::File)
        return false;
    const std::shared_ptr<const DeviceImage> image = comThread_->GetDeviceImage();
    return image && image->WritesRefused(Program().OperationPlan);
}

std::optional<std::string> TForm1::ImageWriteRefusal() const
{
    if (!ImageWritesRefused())
        return std::nullopt;
    return LoadStr(kChangedBeforeWriteText) + imageFile_;
}

void TForm1::EndRefusedImageWrite()
{
    // The worker's box said it; the journal tells the refusal alone: nothing
    // failed to answer, and nothing of the save went into the file.
    WriteToLog(*ImageWriteRefusal(), LogError);
    CommunicationPlan* plan = &Program().OperationPlan;
    OwnPageWriteEnded(false);
    ClearPlanFailures(plan);
    plan->result.fill(0);
    plan->busy.store(false);
    CloseAbandonedAccess();
    // The page shows what the file holds now; the edits made from the old
    // state go with the read.
    ButtonCancelClick(this);
}

void TForm1::ShowFileMode()
{
    MenuFile->SetChecked(true);
    LabelBlank->SetVisible(false);
    StatusBar1->SetPanelText(1, LoadStr(7));
    StatusBar1->SetPanelText(2, imageFile_);
}
