#pragma once
// An operation run in place on the operation plan: let earlier work end,
// reset, compose, start, wait. It succeeded only when the plan finished in
// time and every request's result is 0 (a device exception is a failure). A
// run that did not finish is taken from the worker before this returns.
//
// Values a command puts into a store before composing (the composers take
// the written value from the store) are staged: a failed run puts the old
// ones back, so the store never shows what the device did not accept.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"
#include "device/ParametersStorage.h"

struct InPlaceLinks {
    CommunicationPlan* plan = nullptr;
    const RequestComposers* composers = nullptr;
    const PlanWaiter* waiter = nullptr;
};

bool RunInPlace(const InPlaceLinks& links, const std::function<void(CommunicationPlan*)>& compose);

class StagedStoreValues {
public:
    explicit StagedStoreValues(TParametersStorage& store) : store_(store) {}
    // Remembers the name's value (the first time) and stores the new one.
    void Set(const std::string& name, tRawValue value);
    // Every remembered value back, in reverse order.
    void Restore();
    const TParametersStorage& Store() const { return store_; }

private:
    TParametersStorage& store_;
    std::vector<std::pair<std::string, tRawValue>> old_;
};
