#pragma once
// A worker thread with its own plans and link, and the small plan-filling
// helpers its tests need. The test thread is the main thread: waits for a plan
// keep serving the main-thread queue, as the program's waits do.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusMaster.h"
#include "comm/ThreadCom.h"
#include "platform/MainThreadQueue.h"

class WorkerFixture : public ::testing::Test {
protected:
    void StartWorker(const std::string& portName, std::uint8_t slave = 17)
    {
        SetMainThread();
        ComSetup setup;
        setup.portName = portName;
        setup.baudRate = 115200;
        setup.answerTimeout = 100;
        setup.timeUnit = 1;
        setup.address = slave;
        link.SetSettings(setup);
        if (!portName.empty()) {
            ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
        }
        worker = std::make_unique<ThreadCom>(operationPlan, pollPlan, link, master);
        worker->SetWorkMode(WorkMode::Online);
    }

    void TearDown() override { worker.reset(); }

    // Plain words (no register map) and a short answer time-out, for tests
    // that run many cycles; the settings now in force.
    ComSetup UsePlainWords(unsigned answerTimeoutMs)
    {
        ComSetup setup = link.Settings();
        setup.answerTimeout = answerTimeoutMs;
        link.SetSettings(setup);
        master.SetRegisterMap(nullptr);
        return setup;
    }

    // Appends a request in the way the composers do: value words one after another.
    static unsigned Append(CommunicationPlan& plan, std::uint8_t command, std::uint16_t address, std::uint16_t count,
                           std::uint16_t aux = 0)
    {
        const unsigned n = plan.requestCount++;
        plan.command[n] = command;
        plan.address[n] = address;
        plan.count[n] = count;
        plan.aux[n] = aux;
        const unsigned words = command == CMD_DSP ? (std::max(count, aux) + 1u) / 2u : count;
        plan.valueIndex[n + 1] = static_cast<std::uint16_t>(plan.valueIndex[n] + words);
        return n;
    }

    // Starts the plan and serves the main-thread queue until the worker is done.
    // The generous limit only keeps a broken worker from hanging the test run.
    bool Run(CommunicationPlan& plan)
    {
        StartPlan(&plan);
        return WaitIdle(plan);
    }
    static bool WaitIdle(CommunicationPlan& plan)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!IsPlanIdle(&plan)) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            if (!CheckSynchronize())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    SampleBuffer samples{};
    CommunicationPlan operationPlan{nullptr, samples};
    CommunicationPlan pollPlan{nullptr, samples};
    ComLink link;
    MapRegisterMap map{{"MassFlow", 100, REG_TYPE_FLOAT}, {"Unit", 102, 0},  {"DevAddr", 200, 0},
                       {"BaudIndex", 201, 0},             {"Parity", 202, 0}, {"Last", 250, 0}};
    ModbusMaster master{&map};
    std::unique_ptr<ThreadCom> worker;
};
