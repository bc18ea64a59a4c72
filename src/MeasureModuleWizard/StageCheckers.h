#pragma once
// How a check stage's limit vector (from its criteria-file section) becomes
// the stage's check list: one range per check id. Some ranges are factors of
// values of the measuring-module configuration about to be written.
#include <cstdint>
#include <vector>

#include "MeasureModuleWizard/Checkers.h"

struct StageCheckScales {
    float minSensorFrequency = 0.0f; // Hz
    float maxSensorFrequency = 0.0f; // Hz
    float feedbackErrorMax = 0.0f;
};

// Clears `checkers` and adds the stage's ranges in the stage's order. A stage
// outside 3..8 is a fault of the program.
void FillStageCheckers(std::uint32_t stage, const std::vector<double>& limits, const StageCheckScales& scales,
                       TCheckers& checkers);
