#pragma once
// Trials of the criteria files on the sensor model: the wizard's check stages
// (their analysers and limits) run on model captures of healthy and faulty
// sensors, for each sample configuration. The calibration program and the
// tests of the shipped files share it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "MeasureModuleWizard/StageCheckers.h"
#include "SensorModel.h"

namespace sensormodel {

struct TrialConfiguration {
    std::string name;
    StageCheckScales scales;
};

struct CriteriaFile {
    Board board = Board::New;
    int id = 0;                          // 6230 or 6130
    std::vector<std::uint32_t> stages;   // the stages the board runs
    std::map<std::uint32_t, std::vector<double>> limits;
    bool complete = false;               // every key of every stage read
};

// The rows of "mm_configs.csv" in `folder`; empty when the file cannot be read.
std::vector<TrialConfiguration> ReadSampleConfigurations(const std::filesystem::path& folder);
// "Criteria_6230.ini" or "Criteria_6130.ini" in `folder`, read as the wizard
// reads it (decimal comma).
CriteriaFile ReadCriteriaFile(const std::filesystem::path& folder, Board board);
// The fault families whose stage the board runs.
std::vector<Fault> FaultsFor(const CriteriaFile& file);

struct TrialTally {
    int captures = 0;
    int failures = 0; // captures on which a judged stage failed
    std::map<std::uint32_t, std::map<std::uint32_t, int>> failedChecks; // stage -> check id -> count

    double PassRate() const { return captures ? 100.0 * (captures - failures) / captures : 0.0; }
    double FailRate() const { return captures ? 100.0 * failures / captures : 0.0; }
    // " s<stage>#<id>:<count>" for each failed check.
    std::string FailedChecksText() const;
};

// `captures` sensors drawn healthy in the configuration's band, with the fault
// applied. A healthy sensor is judged by every stage the board runs; a faulty
// one by the stage that exists for its fault.
TrialTally RunTrials(const CriteriaFile& file, const TrialConfiguration& configuration, Fault fault, int captures,
                     std::uint64_t seed);

} // namespace sensormodel
