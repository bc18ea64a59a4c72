/*
 * Derives every measured value from a fixed base and the tick count through slow sines, then
 * stores them in the model. No state but the tick count carries over from call to call, so errors
 * do not build up.
 */
#include "LiveValues.h"

#include <bit>
#include <cmath>
#include <string>

#include "FlowmeterModel.h"

namespace devsim {
namespace {

void SetFloat(FlowmeterModel& model, const std::string& name, double value)
{
    // A parameter that the loaded map lacks is skipped; floats are stored as their raw 32 bits.
    if (model.Has(name))
        model.SetValue(name, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

} // namespace

void LiveValues::Advance(FlowmeterModel& model)
{
    ++ticks_;
    const double t = static_cast<double>(ticks_);
    const double massFlow = base_.massFlow * (1.0 + 0.02 * std::sin(t / 7.0));
    const double density = base_.density + 0.4 * std::sin(t / 11.0);
    const double temperature = base_.temperature + 0.3 * std::sin(t / 13.0);
    const double frequency = base_.frequency + 0.05 * std::sin(t / 5.0);
    SetFloat(model, "MassFlow", massFlow);
    SetFloat(model, "Density", density);
    SetFloat(model, "Temperature", temperature);
    SetFloat(model, "FluidTemperature", temperature);
    SetFloat(model, "Frequency", frequency);
    SetFloat(model, "VolumeFlow", massFlow / density);

    std::array<std::int32_t, 6> codes{};
    // Bases 100000 apart with a swing of at most 500 keep the six codes distinct: the first stays
    // within 99500 to 100500.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::int32_t>(100000 * (i + 1) + std::lround(500.0 * std::sin(t / (3.0 + i))));
    model.SetAdcCodes(codes);
}

} // namespace devsim
