#pragma once
// The register values a simulated flowmeter starts with before an image is loaded.
namespace devsim {

class FlowmeterModel;
struct SimulatorOptions;

// Link parameters 1 / 115200 / none, float byte order 1-0-3-2, the serial
// numbers, and the identity registers of a supported firmware row for the
// options' description sets (where the map has them).
void ApplyFactoryDefaults(FlowmeterModel& model, const SimulatorOptions& options);

} // namespace devsim
