#pragma once
// The link of the tests that talk to the flowmeter simulator: the program's
// port open on its pseudo-terminal with the simulator's own settings, and a
// worker on line over it. Header only: the support library is built without
// the simulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DeviceSimulator.h"
#include "MasterLinkSetup.h"
#include "comm/ComLink.h"
#include "comm/ModbusMaster.h"
#include "comm/ThreadCom.h"

// The answer time-out of the tests' links, in ms. The simulator answers at
// once, but a loaded machine may not run it for a while: a slow answer must
// not turn into a failure the test is not about. A silent device costs this
// much per request, so the tests of silence stay few.
inline constexpr int kTestAnswerTimeoutMs = 2000;

// The link settings that reach a started simulator.
inline ComSetup SimulatorComSetup(const devsim::DeviceSimulator& sim)
{
    ComSetup setup = devsim::MasterLinkSetup(sim.SlavePath());
    setup.answerTimeout = kTestAnswerTimeoutMs;
    return setup;
}

// Starts a simulator with `options` into `sim` and opens `link` on its
// pseudo-terminal. Fails the test when the port does not open.
inline void StartSimulatorLink(std::unique_ptr<devsim::DeviceSimulator>& sim, const devsim::SimulatorOptions& options,
                               ComLink& link)
{
    sim = std::make_unique<devsim::DeviceSimulator>(options);
    sim->Start();
    link.SetSettings(SimulatorComSetup(*sim));
    ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
}

inline std::unique_ptr<ThreadCom> StartOnlineWorker(CommunicationPlan& operationPlan, CommunicationPlan& pollPlan,
                                                    ComLink& link, ModbusMaster& master)
{
    auto worker = std::make_unique<ThreadCom>(operationPlan, pollPlan, link, master);
    worker->SetWorkMode(WorkMode::Online);
    return worker;
}

// The worker first, so that no transaction is under way on the port as it
// closes; the simulator last. `link` and `sim` may be null (never started).
inline void StopSimulatorLink(std::unique_ptr<ThreadCom>& worker, ComLink* link, devsim::DeviceSimulator* sim)
{
    worker.reset();
    if (link != nullptr)
        link->CloseComPort();
    if (sim != nullptr)
        sim->Stop();
}
