#pragma once
// The master side of the program as the tests that talk to the flowmeter
// simulator build it for themselves: both description sets with their value
// stores, the register map, the composers, the two plans over one sample
// buffer, the link, the master and the waits. No worker and no simulator: a
// fixture starts those its own way (see SimulatorLink.h) and stops the worker
// before this stack goes. Header only: the support library is built without
// the simulator.
#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/ModbusMaster.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"
#include "comm/WorkerFailureCheck.h"
#include "device/DspParametersDescription.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "platform/MainThreadQueue.h"

struct MasterStack {
    // Description set `set` and DSP set `dspSet`, the ones the simulator
    // serves by default unless a test asks for others.
    explicit MasterStack(unsigned set = 10, unsigned dspSet = 7)
    {
        SetMainThread();
        pm.LoadDescription(set);
        dsp.LoadDescription(dspSet);
        context.pmDescription = &pm;
        context.dspDescription = &dsp;
        context.pmStorage = &pmStore;
    }
    MasterStack(const MasterStack&) = delete;
    MasterStack& operator=(const MasterStack&) = delete;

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
};
