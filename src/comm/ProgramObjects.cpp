/*
 * Registers the one ProgramObjects instance in a file-local pointer, through which Program() and
 * the free worker checks reach it, and names its PollPlan to the reply processing for as long as
 * the object lives.
 */
#include "comm/ProgramObjects.h"

#include <stdexcept>

#include "comm/AccessKeySetting.h"
#include "comm/ReplyProcessing.h"

namespace {
ProgramObjects* current = nullptr;
}

ProgramObjects::ProgramObjects()
{
    // Throwing before the assignment keeps the first object registered, since the destructor does
    // not run for a constructor that threw.
    if (current != nullptr)
        throw std::logic_error("The program's objects exist already");
    current = this;
    SetPollPlan(&PollPlan);
}

ProgramObjects::~ProgramObjects()
{
    SetPollPlan(nullptr);
    current = nullptr;
}

void ProgramObjects::LoadSettings(const IniFile& settings)
{
    ComposerSetup.accessKeySecret = ReadAccessKeySecret(settings);
}

ProgramObjects& Program()
{
    if (current == nullptr)
        throw std::logic_error("The program's objects do not exist");
    return *current;
}

bool CheckThreadCom() { return Program().WorkerCheck.CheckThreadCom(); }

void CheckThreadComOrThrow() { Program().WorkerCheck.CheckThreadComOrThrow(); }
