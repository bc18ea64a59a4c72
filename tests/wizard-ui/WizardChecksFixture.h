#pragma once
// A wizard run through the check stages against the simulator: the window on
// a clock that only counts (and can act when it is asked to wait), a report
// folder of its own, and the steps an operator takes on each check page.
#include <QTableWidgetItem>
#include <functional>

#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardSettings.h"
#include "WizardSimFixture.h"

// Counts the milliseconds it is asked to sleep, and calls `onSleep` with the
// count after each sleep, so that a test can act in the middle of a wait.
class HookedClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return now_; }
    void Sleep(std::chrono::milliseconds duration) override
    {
        now_ += static_cast<std::uint64_t>(duration.count());
        if (onSleep)
            onSleep(now_);
    }
    std::function<void(std::uint64_t)> onSleep;

private:
    std::uint64_t now_ = 0;
};

struct GridColours {
    int passed = 0, failed = 0, white = 0;
};

inline GridColours ColoursOf(TStringGrid* grid)
{
    GridColours colours;
    for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
        for (int col = grid->FixedCols(); col < grid->ColCount(); ++col) {
            const QTableWidgetItem* item = grid->item(row, col);
            const QColor colour = item ? item->background().color() : QColor(Qt::white);
            if (colour == QColor(0xC8, 0xFF, 0xC8))
                ++colours.passed;
            else if (colour == QColor(0xFF, 0xC8, 0xC8))
                ++colours.failed;
            else
                ++colours.white;
        }
    return colours;
}

class WizardChecksFixture : public WizardSimFixture {
protected:
    void Open(unsigned dspSet = 7)
    {
        StartDevice(dspSet);
        OpenAccess();
        form = std::make_unique<TMmConfigWizardFrm>(nullptr, hooked);
        ASSERT_TRUE(form->Init(&program->PmParamsDescription, &program->DspParamsDescription,
                               &program->FunctionsVersions, communicator.get(), folder.Path().string() + "/"));
        reports = folder / "reports";
        std::filesystem::create_directory(reports);
        form->settings->GetLocalSettings().reportPath = reports.string() + "/";
        form->settings->GetLocalSettings().saveAsArchive = false;
        form->Show();
    }

    // Through stages 0 to 2 with the sample databases' sensor that the simulated tubes match.
    void ToFirstCheckStage(const std::string& serial = "S-1")
    {
        Pick(form->cbbManufacturer, "U-образный");
        Pick(form->cbbTypesize, "25");
        Pick(form->cbbConfiguration, "Стандартное");
        form->edtSerialNumber->SetText(serial);
        form->rbSensorFilled->SetChecked(true);
        for (int i = 0; i < 3; ++i)
            form->NextBtn->Click();
        ASSERT_EQ(CurrentStage(), SourceSignalsCheckStage) << ScriptedDialogs().TakeShown().size();
        ScriptedDialogs().TakeShown();
    }

    // A whole run to the results stage, every stage judged typical.
    void RunToResults(const std::string& serial = "S-1")
    {
        ToFirstCheckStage(serial);
        while (CurrentStage() < ResultsSavingStage)
            AcceptStage();
        ASSERT_EQ(CurrentStage(), ResultsSavingStage);
    }

    unsigned CurrentStage() { return form->wizard->GetCurrentStage()->GetId(); }
    TCheckStagePage& Page(unsigned stage) { return form->CheckPages[stage - SourceSignalsCheckStage]; }
    TAnalyzer& Analyzer(unsigned stage) { return *form->analyzers->GetAnalyzer(stage); }

    // The operator calls the signals typical and goes on; a question on the
    // way (a failed check) is answered Yes. The texts shown on the way.
    std::vector<ScriptedDialogService::Shown> AcceptStage()
    {
        Page(CurrentStage()).noEffects->SetChecked(true);
        EXPECT_TRUE(form->NextBtn->isEnabled());
        ScriptedDialogs().QueueAnswer(IDYES);
        form->NextBtn->Click();
        auto shown = ScriptedDialogs().TakeShown();
        ScriptedDialogs().Reset(); // an answer no question took
        return shown;
    }

    // Device-command requests (172) of one sub-command since the counters were reset.
    int DspCommands(std::uint8_t subCommand) const
    {
        int count = 0;
        for (const auto& pdu : sim->Requests())
            count += pdu.size() > 1 && pdu[0] == 172 && pdu[1] == subCommand;
        return count;
    }

    HookedClock hooked;
    std::filesystem::path reports;
    std::unique_ptr<TMmConfigWizardFrm> form;
};
