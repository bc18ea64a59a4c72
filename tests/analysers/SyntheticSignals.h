#pragma once
// Signals with known answers for the analyser tests.
#include <cmath>
#include <cstddef>
#include <vector>

namespace synthetic {

constexpr double kPi = 3.14159265358979323846;

// amplitude * sin(2 pi (i + phase) / samplesPerPeriod) + offset. A phase of
// a quarter sample keeps every sample off zero, so every half wave is cut at
// the same fraction of a sample.
inline std::vector<double> Sine(std::size_t count, double samplesPerPeriod, double amplitude, double phase = 0.25,
                                double offset = 0.0)
{
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count; ++i)
        x[i] = amplitude * std::sin(2 * kPi * (static_cast<double>(i) + phase) / samplesPerPeriod) + offset;
    return x;
}

inline std::vector<double> Step(std::size_t count, std::size_t at, double before, double after)
{
    std::vector<double> x(count, before);
    for (std::size_t i = at; i < count; ++i)
        x[i] = after;
    return x;
}

// A second-order step response: rises from `before` to `after`, overshooting.
inline std::vector<double> DampedStep(std::size_t count, std::size_t at, double before, double after,
                                      double samplesPerOscillation, double decaySamples)
{
    std::vector<double> x(count, before);
    for (std::size_t i = at; i < count; ++i) {
        const double t = static_cast<double>(i - at);
        x[i] = after - (after - before) * std::exp(-t / decaySamples) * std::cos(2 * kPi * t / samplesPerOscillation);
    }
    return x;
}

} // namespace synthetic
