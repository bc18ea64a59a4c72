#pragma once
// The register pages and the poll-list page on sheets of their own, working
// the operation and poll plans of a real worker thread against the flowmeter
// simulator (set 10 and DSP set 7 unless a test asks for another), with the
// completion that stores what a plan read. Off line until StartDevice.
#include <QWidget>
#include <memory>

#include "DeviceSimulator.h"
#include "window/PlanReadStore.h"
#include "window/binding/ParamValueTexts.h"
#include "comm/ReplyProcessing.h"
#include "comm/ThreadCom.h"
#include "gui/GuiTestApp.h"
#include "pages/PollListPage.h"
#include "pages/RegisterPage.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "platform/vcl/Form.h"
#include "support/MasterStack.h"
#include "support/SimulatorLink.h"
#include "platform/TempFolder.h"

class PagesSimFixture : public GuiTest, protected MasterStack {
protected:
    explicit PagesSimFixture(unsigned set = 10) : MasterStack(set)
    {
        SelectResourceModule(Language::Russian, {});
        Scripted().Reset();
        for (CommunicationPlan* p : {&plan, &pollPlan})
            p->onCompleted = [this](CommunicationPlan* done) { StoreResults(*done); };
        worker = std::make_unique<ThreadCom>(plan, pollPlan, link, master);
    }
    ~PagesSimFixture() override { StopSimulatorLink(worker, &link, sim.get()); }

    static ScriptedDialogService& Scripted() { return static_cast<ScriptedDialogService&>(Dialogs()); }

    void StartDevice(unsigned set = 10)
    {
        devsim::SimulatorOptions options;
        options.set = set;
        StartSimulatorLink(sim, options, link);
        if (HasFatalFailure())
            return;
        worker->SetWorkMode(WorkMode::Online);
    }

    // What the main window's completion does with a read: the answers go
    // into the value stores.
    void StoreResults(CommunicationPlan& done)
    {
        for (unsigned i = 0; i < done.requestCount; ++i)
            if (done.command[i] == CMD_READ_REGISTERS && done.result[i] == MODBUS_OK)
                StorePlanReads(done, i, pm, pmStore);
        ProcessDspReplies(&done, &dspStore);
        ++completions;
    }

    ParamTextFn Texts(bool forDsp)
    {
        return [this, forDsp](const std::string& name, unsigned flags) {
            return forDsp ? MmParamValueToText(dsp, &dspStore, name, flags, nullptr, 0)
                          : PmParamValueToText(pm, &pmStore, name, flags, nullptr, 0);
        };
    }

    RegisterPageEnv RegisterEnv(bool forDsp, int accessLevel = 3)
    {
        RegisterPageEnv env;
        env.dsp = forDsp;
        env.description = forDsp ? static_cast<TParametersDescription*>(&dsp) : &pm;
        env.store = forDsp ? &dspStore : &pmStore;
        env.parts = [this] { return RegisterRunParts{plan, waiter, composers}; };
        env.text = Texts(forDsp);
        env.isProtected = [](const std::string&) { return false; };
        env.mode = [this] { return worker->GetWorkMode(); };
        env.accessLevel = [accessLevel] { return accessLevel; };
        env.language = [] { return 0; };
        env.offerToGoOnline = [this](TNotifyEvent) { ++offers; };
        return env;
    }

    PollListPageEnv PollEnv()
    {
        PollListPageEnv env;
        env.pm = &pm;
        env.store = &pmStore;
        env.text = Texts(false);
        env.mode = [this] { return worker->GetWorkMode(); };
        env.settings = [this] { return &settings; };
        return env;
    }

    // One poll cycle of the list, as the poll timer runs it.
    void PollCycle(TPollListPage& page)
    {
        ResetPlan(&pollPlan);
        const std::vector<std::string> names = page.ActivePollParams();
        composers.ComposeRequestForPollList(&pollPlan, &names);
        page.SetCycleStart(NowAsDateTime());
        StartPlan(&pollPlan);
        ASSERT_TRUE(waiter.WaitFor(&pollPlan));
        NotifyPlanCompleted(&pollPlan);
        page.AppendParValsRow();
    }

    // "hh:nn:ss" followed by `rest`.
    static bool IsTimeThen(const std::string& text, const std::string& rest)
    {
        if (text.size() < 8 || text.compare(8, std::string::npos, rest) != 0)
            return false;
        for (int i : {0, 1, 3, 4, 6, 7})
            if (text[i] < '0' || text[i] > '9')
                return false;
        return text[2] == ':' && text[5] == ':';
    }

    static TTreeNode* FindNode(TTreeView& tree, const std::string& text)
    {
        for (int i = 0; i < tree.Count(); ++i)
            if (tree.Item(i)->Text() == text)
                return tree.Item(i);
        return nullptr;
    }

    TempFolder folder;
    IniFile settings{folder / "Kantrelo.ini"};
    std::unique_ptr<devsim::DeviceSimulator> sim;
    std::unique_ptr<ThreadCom> worker;
    // The window the pages sit on, named as the main window so that its
    // captions apply; one sheet per page.
    TForm form{"Form1"};
    QWidget* corioSheet = new QWidget(&form);
    QWidget* dspSheet = new QWidget(&form);
    QWidget* pollSheet = new QWidget(&form);
    int completions = 0;
    int offers = 0;
};
