#pragma once
// The main window's side of a tool opened from it, on line: its operation
// timer running and polling off, as the launcher finds them, and the host the
// launcher is given, counting the pages shown again after the tool closed.
#include "WizardSimFixture.h"

#include "platform/vcl/Timer.h"
#include "wizard-ui/MmWizardLauncher.h"

class ToolHostFixture : public WizardSimFixture {
protected:
    // `hostClock` paces the tool's own waits.
    void StartHost(IWaitClock* hostClock)
    {
        StartDevice();
        opTimer.SetEnabled(true);
        pollTimer.SetEnabled(false);
        host.online = true;
        host.timers = {&opTimer, &pollTimer};
        host.clock = hostClock;
        host.afterClose = [this] { ++pagesShown; };
    }
    void TearDown() override
    {
        SetModalRunner(nullptr);
        WizardSimFixture::TearDown();
    }

    TTimer opTimer{nullptr}, pollTimer{nullptr};
    MmWizardHost host;
    int pagesShown = 0;
};
