#pragma once
// The real main window on line to the simulator, with what the service
// command tests look at: the device's writes in the order it got them, the
// buttons by name, and a quiet link (polling stopped and drained) for the
// tests whose injected fault must meet the command's own request.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/OnlineFixture.h"
#include "platform/vcl/Button.h"
#include "support/SimulatorWrites.h"
#include "support/ScriptedDialogs.h"

class ServiceButtonsTest : public OnlineTest {
protected:
    ~ServiceButtonsTest() override { AccessLevel = kBuildAccessLevel; }
    int level = kBuildAccessLevel;

    void SetUp() override
    {
        StartDevice();
        Start();
        AccessLevel = level; // before the connect, which sets the buttons for the device
        Connect();
        // A button meets a page read still in flight with nothing, as the save button does.
        ASSERT_TRUE(OperationsDone());
    }

    // The operation timer has handled the last run (a page read after a command).
    bool OperationsDone()
    {
        return SpinUntil([&] {
            return !Main().TimerOp->Enabled() && IsPlanIdle(&objects->OperationPlan) &&
                   !objects->OperationPlan.busy.load();
        });
    }

    // The poll timer off and its cycle done, so only the test's own requests reach the device.
    void QuietLink()
    {
        quiet = Main().RunState().HoldPoll();
        objects->Waiter.WaitFor(&objects->PollPlan);
        sim->ResetCounters();
    }

    std::vector<std::uint32_t> WrittenRegisters() const { return ::WrittenRegisters(*sim); }
    std::uint32_t Reg(const char* name) const
    {
        return objects->PmParamsDescription.GetParamByName(name)->address;
    }
    std::size_t RequestsWith(std::uint8_t function) const
    {
        std::size_t n = 0;
        for (const auto& pdu : sim->Requests())
            n += !pdu.empty() && pdu[0] == function ? 1 : 0;
        return n;
    }
    TButton* Button(const char* name) { return Main().Sheets.As<TButton>(name); }

    PollHold quiet; // the test's own hold on the poll
};

// The factory build, whose level may write what every command sends.
class FactoryServiceButtonsTest : public ServiceButtonsTest {
protected:
    FactoryServiceButtonsTest() { level = 1; }
};
