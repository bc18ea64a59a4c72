#pragma once
// The wizard window over the program's objects, a real worker thread and the
// flowmeter simulator on a pseudo-terminal, in a program folder of its own
// that holds the shipped databases and criteria files. The window's own
// pauses run on a clock that only counts, so a trial settling or a restart
// takes no real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "gui/GuiTestApp.h"
#include "DeviceSimulator.h"
#include "support/SimulatorLink.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "device/SupportedVersions.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/TempFolder.h"
#include "support/SetVersions.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "platform/vcl/PaintingWaitClock.h"
#include "support/ScriptedDialogs.h"

// Counts the milliseconds it is asked to sleep; sleeps none of them.
class CountingClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return now_; }
    void Sleep(std::chrono::milliseconds duration) override { now_ += static_cast<std::uint64_t>(duration.count()); }

private:
    std::uint64_t now_ = 0;
};

// Chooses the item as the user would, with the change handler.
inline void Pick(TComboBox* combo, const std::string& text)
{
    combo->SetItemIndex(combo->findText(QString::fromStdString(text)));
    ASSERT_GE(combo->ItemIndex(), 0) << text;
    Fire(combo->OnChange, combo);
}

class WizardSimFixture : public GuiTest {
protected:
    static constexpr unsigned kPmSet = 10;

    // Program objects for set 10 and the DSP set, the simulator serving them
    // and the worker on the program's plans.
    void StartDevice(unsigned dspSet = 7)
    {
        SetMainThread();
        ScriptedDialogs().Reset();
        CopyBesideFiles();
        SetProgramFolder(folder.Path());
        program = std::make_unique<ProgramObjects>();
        program->PmParamsDescription.LoadDescription(kPmSet);
        program->DspParamsDescription.LoadDescription(dspSet);
        SetVersions(dspSet);
        devsim::SimulatorOptions options;
        options.set = kPmSet;
        options.dspSet = dspSet;
        sim = std::make_unique<devsim::DeviceSimulator>(options);
        sim->Start();
        program->ActiveComSetup.SetSettings(SimulatorComSetup(*sim));
        ASSERT_EQ(program->ActiveComSetup.OpenComPort().error, SerialPortError::None);
        master = std::make_unique<ModbusMaster>(&program->PmRegisterMap);
        worker = std::make_unique<ThreadCom>(program->OperationPlan, program->PollPlan, program->ActiveComSetup,
                                             *master);
        worker->SetWorkMode(WorkMode::Online);
        waiter = std::make_unique<PlanWaiter>(program->ActiveComSetup, program->WorkerCheck, PaintingWaitClock());
        communicator = std::make_unique<ModbusCommunicator>(&program->OperationPlan, *waiter);
    }

    // What the launcher does before it shows the window: the protected sensor
    // parameters opened with the key of the device's serial number.
    void OpenAccess()
    {
        ASSERT_TRUE(communicator->ReadParam(ProcessorModule, "CUR_SN", &program->PmParamsStorage));
        CommunicationPlan* plan = &program->OperationPlan;
        ResetPlan(plan);
        program->Composers.GetAccessToProtectedParameters(plan);
        StartPlan(plan);
        ASSERT_TRUE(waiter->WaitFor(plan));
        ASSERT_FALSE(HasPlanFailures(plan));
        ResetPlan(plan);
        ASSERT_TRUE(sim->AccessOpen());
    }

    // A window set up over the device, not shown yet.
    std::unique_ptr<TMmConfigWizardFrm> MakeWizard()
    {
        auto form = std::make_unique<TMmConfigWizardFrm>(nullptr, clock);
        EXPECT_TRUE(form->Init(&program->PmParamsDescription, &program->DspParamsDescription,
                               &program->FunctionsVersions, communicator.get(), folder.Path().string() + "/"));
        return form;
    }

    void TearDown() override
    {
        worker.reset();
        if (program)
            program->ActiveComSetup.CloseComPort();
        if (sim)
            sim->Stop();
        communicator.reset();
        waiter.reset();
        program.reset();
        ScriptedDialogs().Reset();
    }

    // The names of the parameters written since the counters were reset, in
    // the order they went out; "reset" for a restart of the measuring module.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& pdu : sim->Requests()) {
            if (pdu.size() > 2 && pdu[0] == 16) {
                const tParam* p = program->PmParamsDescription.GetParamByAddress((pdu[1] << 8) | pdu[2]);
                names.push_back(p ? p->name : "?");
            } else if (pdu.size() > 4 && pdu[0] == 172 && pdu[1] == 11) {
                const tParam* p = program->DspParamsDescription.GetParamByAddress(pdu[4]);
                names.push_back(p ? p->name : "?");
            } else if (!pdu.empty() && pdu[0] == 175) {
                names.push_back("reset");
            }
        }
        return names;
    }

    // Reads of the processor-module register that holds the parameter.
    int ReadsOf(const std::string& name) const
    {
        const tParam* p = program->PmParamsDescription.GetParamByName(name);
        int reads = 0;
        for (const auto& pdu : sim->Requests())
            reads += pdu.size() > 2 && pdu[0] == 3 && ((pdu[1] << 8) | pdu[2]) == static_cast<int>(p->address);
        return reads;
    }

    std::vector<std::uint32_t> Telemetry() const
    {
        std::vector<std::uint32_t> codes;
        for (const char* name : {"TelemetryB1Config", "TelemetryB2Config", "TelemetryB3Config", "TelemetryB4Config"})
            codes.push_back(sim->GetDspValue(name).value_or(0xFFFF));
        return codes;
    }

    TempFolder folder;
    CountingClock clock;
    std::unique_ptr<ProgramObjects> program;
    std::unique_ptr<devsim::DeviceSimulator> sim;
    std::unique_ptr<ModbusMaster> master;
    std::unique_ptr<ThreadCom> worker;
    std::unique_ptr<PlanWaiter> waiter;
    std::unique_ptr<ModbusCommunicator> communicator;

private:
    void CopyBesideFiles()
    {
        const std::filesystem::path beside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
        for (const char* name : {"pm_configs.csv", "mm_configs.csv", "filters.csv", "Criteria_6130.ini",
                                 "Criteria_6230.ini"})
            std::filesystem::copy_file(beside / name, folder / name, std::filesystem::copy_options::overwrite_existing);
    }

    void SetVersions(unsigned dspSet) { SetVersionsOfSets(program->FunctionsVersions, kPmSet, dspSet); }
};
