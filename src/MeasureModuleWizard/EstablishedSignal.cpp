/*
 * Copies the tail of a response from the start index, or stays empty without a reference, and
 * measures how far the full response rose above the tail's mean.
 */
#include "MeasureModuleWizard/EstablishedSignal.h"

#include <cmath>

TEstablishedSignal::TEstablishedSignal(const TRealSignal* reference, std::uint32_t start)
    : TRealSignal(reference ? TRealSignal(*reference, start) : TRealSignal()), reference_(reference), start_(start)
{
}

void TEstablishedSignal::CalculateOvershoot()
{
    overshoot_ = 0.0;
    if (reference_ == nullptr)
        return;
    const TPeak peak = reference_->GetParams().highestPeak;
    const double mean = params_.mean;
    // A peak of 12 over a mean of 10 gives 20 percent. A zero mean is skipped to avoid the
    // division, and a negative result becomes 0.
    if (peak.kind == kPeakMaximum && mean != 0.0)
        overshoot_ = (peak.value - mean) / mean * 100.0;
    if (std::isnan(overshoot_) || overshoot_ < 0.0)
        overshoot_ = 0.0;
}
