#pragma once
// The device communicator on the main window's plan with a real worker
// thread, talking to the flowmeter simulator over a pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>

#include "DeviceSimulator.h"
#include "support/MasterStack.h"
#include "support/SimulatorLink.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ThreadCom.h"

class CommunicatorSimFixture : public ::testing::Test, protected MasterStack {
protected:

    // Starts the simulator and the worker; the simulator uses set 10 and DSP set 7.
    void StartDevice(const devsim::SimulatorOptions& options = {})
    {
        ASSERT_EQ(options.set, 10u);
        ASSERT_EQ(options.dspSet, 7u);
        StartSimulatorLink(sim, options, link);
        if (HasFatalFailure())
            return;
        worker = StartOnlineWorker(plan, pollPlan, link, master);
    }

    void TearDown() override { StopSimulatorLink(worker, &link, sim.get()); }

    // Runs what the composers put into the plan; true when every request was answered.
    bool RunPlan()
    {
        StartPlan(&plan);
        return waiter.WaitFor(&plan) && !HasPlanFailures(&plan);
    }

    ModbusCommunicator communicator{&plan, waiter};
    std::unique_ptr<devsim::DeviceSimulator> sim;
    std::unique_ptr<ThreadCom> worker;
};
