#pragma once
// The device communicator over one plan (the main window's OperationPlan):
// each operation waits for a run still in progress, resets the plan, fills
// it, starts it and waits for it. The plan and the waiter are not owned.
#include "comm/CommunicationPlan.h"
#include "comm/IDeviceCommunicator.h"
#include "comm/WaitFor.h"
#include "device/Param.h"

class ModbusCommunicator : public IDeviceCommunicator {
public:
    ModbusCommunicator(CommunicationPlan* plan, const PlanWaiter& waiter) : plan_(plan), waiter_(waiter) {}

    bool IsIdle() override;
    void Start() override;
    bool HasErrors() override;
    bool ReadParam(tDeviceModule module, std::string name, TParametersStorage* store) override;
    bool WriteParam(tDeviceModule module, std::string name, TParametersStorage* store) override;
    bool CaptureSignals() override;
    bool ReadSignals(std::uint8_t kind, float* x, float* y) override;
    bool ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>& y) override;
    bool ResetDsp() override;

private:
    // Lets a run still in progress end, then empties the plan.
    void Begin();
    // Starts the plan and waits: finished in time, nothing given up and no
    // request answered with a device exception.
    bool Run();
    bool AllAnswersGood() const;
    // After a failed run: the plan's failure count cleared, the worker off the plan.
    void ForgetFailures();
    // The parameter in the store's description; null for an unknown name or no store.
    static const tParam* Find(const std::string& name, const TParametersStorage* store);
    // The plan of the 40 sample-block requests of a signal pair, run; false for another kind.
    bool FetchSignals(std::uint8_t kind);

    CommunicationPlan* plan_;
    const PlanWaiter& waiter_;
};
