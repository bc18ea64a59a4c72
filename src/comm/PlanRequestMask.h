#pragma once
// What a plan run carries, so that its completion handling knows what to do
// with the results. Set by whoever fills the plan.
#include <cstdint>

enum PlanRequestMask : std::uint16_t {
    LiveData = 0x0001,
    SourceSignals = 0x0002,
    FilteredSignals = 0x0004,
    Errors = 0x0008,
    LinkSettingsWritten = 0x0010,
    Indicator = 0x0040,
    PwlPoints = 0x0080,
    PollList = 0x0200,
    Charts = 0x0400,
    TargetFluid = 0x0800,
    CarrierFluid = 0x1000,
    GfmPoly = 0x2000,
};
