/*
 * Hands each call straight to one wrapped IDeviceCommunicator and returns its answer unchanged.
 * The wrapped pointer is the only state, so progress and errors stay with that object. A derived
 * class builds its added operations on these forwarding overrides.
 */
#pragma once
// A communicator that forwards every operation to the one it wraps, which it
// does not own: the base for communicators that add operations.
#include "comm/IDeviceCommunicator.h"

class ModbusCommunicatorDecorator : public IDeviceCommunicator {
public:
    // Must be non-null and outlive this object: the calls below dereference it unchecked.
    explicit ModbusCommunicatorDecorator(IDeviceCommunicator* wrapped) : wrapped_(wrapped) {}

    bool IsIdle() override { return wrapped_->IsIdle(); }
    void Start() override { wrapped_->Start(); }
    bool HasErrors() override { return wrapped_->HasErrors(); }
    bool ReadParam(tDeviceModule module, std::string name, TParametersStorage* store) override
    {
        // The by-value name is this call's own, so it can be moved on.
        return wrapped_->ReadParam(module, std::move(name), store);
    }
    bool WriteParam(tDeviceModule module, std::string name, TParametersStorage* store) override
    {
        return wrapped_->WriteParam(module, std::move(name), store);
    }
    bool CaptureSignals() override { return wrapped_->CaptureSignals(); }
    bool ReadSignals(std::uint8_t kind, float* x, float* y) override { return wrapped_->ReadSignals(kind, x, y); }
    bool ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>& y) override
    {
        return wrapped_->ReadSignalsToVectors(kind, x, y);
    }
    bool ResetDsp() override { return wrapped_->ResetDsp(); }

private:
    IDeviceCommunicator* wrapped_;
};
