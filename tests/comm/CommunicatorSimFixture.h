#pragma once
// The device communicator on the main window's plan with a real worker
// thread, talking to the flowmeter simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceSimulator.h"
#include "comm/ComLink.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ModbusMaster.h"
#include "comm/RequestComposers.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "device/DspParametersDescription.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "platform/MainThreadQueue.h"

class CommunicatorSimFixture : public ::testing::Test {
protected:
    CommunicatorSimFixture()
    {
        SetMainThread();
        pm.LoadDescription(10);
        dsp.LoadDescription(7);
        context.pmDescription = &pm;
        context.dspDescription = &dsp;
        context.pmStorage = &pmStore;
    }

    // Starts the simulator and the worker; the simulator uses set 10 and DSP set 7.
    void StartDevice(const devsim::SimulatorOptions& options = {})
    {
        ASSERT_EQ(options.set, 10u);
        ASSERT_EQ(options.dspSet, 7u);
        sim = std::make_unique<devsim::DeviceSimulator>(SimPmMap(), SimDspMap(), options);
        sim->Start();
        ComSetup setup;
        setup.portName = sim->SlavePath();
        setup.baudRate = 115200;
        setup.answerTimeout = 100;
        setup.timeUnit = 1;
        setup.address = 1;
        link.SetSettings(setup);
        ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
        worker = std::make_unique<ThreadCom>(plan, pollPlan, link, master);
        worker->SetWorkMode(WorkMode::Online);
    }

    void TearDown() override
    {
        worker.reset();
        link.CloseComPort();
        if (sim)
            sim->Stop();
    }

    // The simulator serves the program's own built-in maps.
    devsim::PmRegisterMap SimPmMap() const
    {
        std::vector<devsim::PmParamInfo> params;
        for (std::size_t s = 0; s < pm.GetSectionsCount(); ++s) {
            const TSection& section = *pm.GetSection(s);
            for (tParamIterator it = pm.GetSectionBegin(s); !it.IsEnd() && it.address <= section.lastAddress; it.Next())
                if (const tParam* p = it.GetParam(); p != nullptr && !IsSectionHeaderType(p->type))
                    params.push_back({p->name, static_cast<std::uint16_t>(p->address), static_cast<std::uint8_t>(p->type),
                                      p->access == ACCESS_WRITE, section.listed});
        }
        return devsim::PmRegisterMap(std::move(params));
    }
    devsim::DspParamMap SimDspMap() const
    {
        std::vector<devsim::DspParamInfo> params;
        for (const tParam& p : dsp)
            if (!IsSectionHeaderType(p.type))
                params.push_back({p.name, static_cast<std::uint8_t>(p.address), static_cast<std::uint8_t>(p.type),
                                  static_cast<std::uint8_t>(p.length)});
        return devsim::DspParamMap(std::move(params));
    }

    // Runs what the composers put into the plan; true when every request was answered.
    bool RunPlan()
    {
        StartPlan(&plan);
        return waiter.WaitFor(&plan) && !HasPlanFailures(&plan);
    }

    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    TParametersStorage pmStore{&pm};
    TParametersStorage dspStore{&dsp};
    DescriptionRegisterMap map{pm};
    ComposerContext context;
    RequestComposers composers{context};

    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    CommunicationPlan pollPlan{nullptr, samples};
    ComLink link;
    ModbusMaster master{&map};
    WorkerFailureCheck check;
    PlanWaiter waiter{link, check};
    ModbusCommunicator communicator{&plan, waiter};
    std::unique_ptr<devsim::DeviceSimulator> sim;
    std::unique_ptr<ThreadCom> worker;
};
