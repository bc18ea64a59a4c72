#pragma once
// The main window on line with the simulator through its own worker, and its
// feature pages attached: a poll cycle is composed into the poll plan, run on
// the device, stored and handed to the pages' refreshers as the completion
// of a plan does.
// Before Qt: the simulator has a member named like a Qt keyword.
#include "DeviceSimulator.h"

#include <QApplication>
#include <functional>

#include "app/BindingTables.h"
#include "app/FeaturePages.h"
#include "window/PlanReadStore.h"
#include "comm/ModbusFrames.h"
#include "comm/ReplyProcessing.h"
#include "comm/ThreadCom.h"
#include "gui/MainWindowFixture.h"
#include "pages/AdcPage.h"
#include "pages/ChartsPage.h"
#include "pages/ErrorsPage.h"
#include "pages/IndicatorPanel.h"
#include "pages/LiveDataPage.h"
#include "pages/SignalPages.h"
#include "pages/StatusAndLivePages.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/PageControl.h"
#include "support/SetVersions.h"
#include "support/SimulatorLink.h"

class PagesSimTest : public MainWindowTest {
protected:
    ~PagesSimTest() override
    {
        // The window and its worker go before the device they talk to.
        if (forms && Main().ComThread())
            Main().ComThread()->SetWorkMode(WorkMode::Offline);
        Stop();
    }

    // The window shown with its feature pages attached, off line, and the
    // pages whose controls wait for their first show shown once, as a user
    // opens them before using them.
    void StartPages()
    {
        Start();
        for (const char* sheet : {"PageErrors", "LiveData", "PageADC", "PageCharts"})
            Main().PageControl1->SetActivePage(Main().Sheet(sheet));
        Main().PageControl1->SetActivePageIndex(0);
        FeaturePages& features = Main().Features();
        errorsPage = features.Find<ErrorsPage>();
        indicatorPanel = features.Find<IndicatorPanel>();
        livePage = features.Find<LiveDataPage>();
        chartsPage = features.Find<ChartsPage>();
        adcPage = features.Find<AdcPage>();
        signalPages = features.Find<SignalPages>();
        ASSERT_TRUE(errorsPage && indicatorPanel && livePage && chartsPage && adcPage && signalPages);
    }

    // Description sets, binding tables and versions of the device, and the
    // worker on line with the simulator serving them.
    void Connect(unsigned set = 10, unsigned dspSet = 7)
    {
        devsim::SimulatorOptions options;
        options.set = set;
        options.dspSet = dspSet;
        options.liveValues = false;
        sim = std::make_unique<devsim::DeviceSimulator>(options);
        sim->Start();
        objects->PmParamsDescription.LoadDescription(set);
        objects->DspParamsDescription.LoadDescription(dspSet);
        objects->MenuTexts.LoadDescription(set);
        objects->EventsDescription.LoadDescription(set);
        SetVersionsOfSets(objects->FunctionsVersions, set, dspSet);
        RebindTables(Main(), true);
        objects->ActiveComSetup.SetSettings(SimulatorComSetup(*sim));
        ASSERT_EQ(objects->ActiveComSetup.OpenComPort().error, SerialPortError::None);
        Main().ComThread()->SetWorkMode(WorkMode::Online);
        Main().RunState().GoneOnline(); // as identification ends: the values read are current
    }

    // One run of `plan` filled by `compose` with `mask` added: the answers
    // stored, then the refreshers of the mask.
    void RunCycle(std::uint16_t mask, const std::function<void(CommunicationPlan*)>& compose,
                  CommunicationPlan* plan = nullptr)
    {
        plan = plan ? plan : &objects->PollPlan;
        ResetPlan(plan);
        compose(plan);
        plan->requestMask |= mask;
        StartPlan(plan);
        ASSERT_TRUE(objects->Waiter.WaitFor(plan));
        ASSERT_FALSE(HasPlanFailures(plan));
        Complete(plan);
    }
    void Complete(CommunicationPlan* plan)
    {
        for (unsigned i = 0; i < plan->requestCount; ++i) {
            if (plan->command[i] == CMD_READ_REGISTERS)
                StorePlanReads(*plan, i, objects->PmParamsDescription, objects->PmParamsStorage);
            else if (plan->command[i] == CMD_DSP)
                ProcessDsp(plan, &objects->DspParamsStorage, i);
        }
        plan->busy.store(false);
        Features().Refreshers().RunReadRefreshers(plan->requestMask, *plan);
        Features().Refreshers().RunSignalRefreshers(plan->requestMask, *plan);
        plan->requestMask = 0;
        QApplication::processEvents();
    }

    // The poll cycle's reads of the indicator and the errors.
    void IndicatorCycle()
    {
        RunCycle(Indicator | Errors, [this](CommunicationPlan* plan) {
            objects->Composers.ComposeRequestForIndicator(plan);
            objects->Composers.ComposeRequestForErrors(plan);
        });
    }

    template <typename T>
    T* Control(const std::string& name)
    {
        auto* control = dynamic_cast<T*>(FindComponent(&Main(), name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    void Shot(QWidget* widget, const std::string& name)
    {
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            widget->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }

    FeaturePages& Features() { return Main().Features(); }
    ErrorsPage* errorsPage = nullptr;
    IndicatorPanel* indicatorPanel = nullptr;
    LiveDataPage* livePage = nullptr;
    ChartsPage* chartsPage = nullptr;
    AdcPage* adcPage = nullptr;
    SignalPages* signalPages = nullptr;
    std::unique_ptr<devsim::DeviceSimulator> sim;
};
