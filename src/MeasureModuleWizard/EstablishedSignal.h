#pragma once
// The settled part of a step response, cut from the full response, which it
// keeps a pointer to (not owned) for the peaks before the cut.
#include <cstdint>

#include "MeasureModuleWizard/RealSignal.h"

class TEstablishedSignal : public TRealSignal {
public:
    TEstablishedSignal() = default;
    TEstablishedSignal(const TRealSignal* reference, std::uint32_t start);

    // (start index, overshoot in percent), laid out as a signal point.
    TSignalPoint GetEstablishing() const { return TSignalPoint{start_, overshoot_}; }
    // Needs FindPeaks on the reference and Calculate on this part first.
    void CalculateOvershoot();

    const TRealSignal* Reference() const { return reference_; }
    std::uint32_t StartIndex() const { return start_; }
    double Overshoot() const { return overshoot_; }

private:
    const TRealSignal* reference_ = nullptr;
    std::uint32_t start_ = 0;
    double overshoot_ = 0.0;
};
