#pragma once
// The objects every subsystem shares for the whole run: the active link, the
// two register maps with their value stores, the event and menu texts, the
// connected device's identity, the two request plans with their sample
// buffer, and what the composers and the waits are built on. Built on the main thread before the main window and
// before the worker starts, destroyed after both, members in reverse order.
// Later code replaces their contents (another description set, new values),
// never the objects, so references to them stay valid.
#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"
#include "comm/WorkerFailureCheck.h"
#include "device/DspParametersDescription.h"
#include "device/EventsDescription.h"
#include "device/FunctionsVersions.h"
#include "device/MenuTexts.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"

class IniFile;

class ProgramObjects {
public:
    // Only one may exist at a time; Program() gives it.
    ProgramObjects();
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // What the program reads of its settings file here: the access key's secret.
    void LoadSettings(const IniFile& settings);

    ComLink ActiveComSetup; // no port open, settings zero
    TTavrinParametersDescription PmParamsDescription; // description set 1
    TDspParametersDescription DspParamsDescription;   // DSP set 1
    TParametersStorage PmParamsStorage{&PmParamsDescription};
    TParametersStorage DspParamsStorage{&DspParamsDescription};
    TEventsDescription EventsDescription; // event texts of set 1
    TMenuTexts MenuTexts;                 // menu texts of set 1
    // The processor-module map as the worker's transactions read it.
    DescriptionRegisterMap PmRegisterMap{PmParamsDescription};
    tFunctionsVersions FunctionsVersions;

    SampleBuffer Samples{};
    // The main window sets their onCompleted while they are idle.
    CommunicationPlan OperationPlan{nullptr, Samples};
    CommunicationPlan PollPlan{nullptr, Samples};

    // The main window installs the worker's failure flag and its timers' stop.
    WorkerFailureCheck WorkerCheck;
    PlanWaiter Waiter{ActiveComSetup, WorkerCheck};

    // The main window sets the adaptable-menu lookup of its binding table.
    ComposerContext ComposerSetup{&PmParamsDescription, &DspParamsDescription, &PmParamsStorage, &FunctionsVersions,
                                  {}, std::string(kDefaultAccessKeySecret)};
    RequestComposers Composers{ComposerSetup};
};

// The program's objects; throws std::logic_error when none exist.
ProgramObjects& Program();

// The worker-failure checks on the program's objects.
bool CheckThreadCom();
void CheckThreadComOrThrow();
