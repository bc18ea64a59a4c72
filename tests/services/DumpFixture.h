#pragma once
// The dump runs on the program's worker against the simulator (set 10, DSP
// set 7, values held still), ticked as the forms' timers would, but each tick
// only once the step in flight is done, so the runs go at the link's pace.
#include <chrono>
#include <thread>

#include "comm/CommunicatorSimFixture.h"
#include "services/DumpStep.h"

class DumpFixture : public CommunicatorSimFixture {
protected:
    void StartQuietDevice()
    {
        devsim::SimulatorOptions options;
        options.liveValues = false;
        StartDevice(options);
        // A loaded test machine may answer late; a retried request would count twice.
        ComSetup setup = link.Settings();
        setup.answerTimeout = 1000;
        link.SetSettings(setup);
    }

    DumpLinks Links()
    {
        return {&plan, &composers, &waiter, &link, [this](unsigned order) { master.SetFloatByteOrder(order); }};
    }

    // Ticks until the run ends; `onTick` sees the run after every tick.
    template <typename Run, typename Fn = void (*)(const Run&)>
    DumpTick RunToEnd(Run& run, Fn onTick = [](const Run&) {})
    {
        // Only a guard against a run that never ends: a write run of some
        // hundreds of steps takes over a minute on a busy machine.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(110);
        for (;;) {
            while (!IsPlanIdle(&plan) && std::chrono::steady_clock::now() < limit)
                if (!CheckSynchronize())
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            const DumpTick tick = run.Tick();
            onTick(run);
            if (tick != DumpTick::Running || std::chrono::steady_clock::now() > limit)
                return tick;
        }
    }

    // Requests the simulator took, by function code.
    std::size_t RequestsOf(std::uint8_t function) const
    {
        std::size_t n = 0;
        for (const auto& pdu : sim->Requests())
            n += !pdu.empty() && pdu[0] == function ? 1 : 0;
        return n;
    }
};
