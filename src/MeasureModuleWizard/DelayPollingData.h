#pragma once
// What one run of the delay tool recorded: per stage the control values, the
// time of every poll round and every polled value, and per polled parameter
// its summary. A read that failed is kept as a gap, never as a value: the
// files show an empty cell and the summary leaves it out.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "MeasureModuleWizard/DelayPlan.h"
#include "MeasureModuleWizard/SignalStatistics.h"
#include "lib/GridContainer.h"
#include "platform/DateTime.h"

struct tParameterStageData {
    std::string name;
    std::vector<std::optional<float>> values; // one per poll round; empty for a failed read
    tSignalStatistics statistics;              // of the values read
};

struct tStageData {
    std::vector<float> controlValues;
    std::vector<DateTime> times;
    std::vector<tParameterStageData> params;
    bool complete = false; // the stage ran to its end and has its statistics
};

class TPollingDataStorage {
public:
    // Forgets the last run and makes room for one run of the plan, which
    // must outlive the storage's use.
    void Init(const tConfig* config);
    void AddTimeStamp(std::size_t stage, const DateTime& time);
    void AddValue(std::size_t stage, std::size_t param, std::optional<float> value);
    void CalculateStageStatistics(std::size_t stage);

    // Header: the control names of stage 1, then "<name> Avg" and "<name> RMS"
    // per polled parameter; one row per completed stage. A stage with fewer
    // control values than stage 1 leaves the rest empty, as does a parameter
    // without a single value read.
    void FillSummaryTable(TGridContainer* table) const;
    // Header: "Время" and the polled names; one row per poll round.
    void FillLogTable(TGridContainer* table) const;

    const std::vector<tStageData>& Stages() const { return stages_; }

private:
    const tConfig* config_ = nullptr;
    std::vector<tStageData> stages_;
};

// "a.csv" gives "a_log.csv", "run" gives "run_log".
std::filesystem::path MakeLogFileName(const std::filesystem::path& name);

// The summary name proposed to the operator; XXYYYY is for them to replace.
std::string ProposedSummaryName(unsigned serialNumber, const DateTime& today);

// Writes the table as the tool's files are: Windows-1251, ';' between cells,
// CR LF after every line, empty cells kept; replaced whole. False when the
// file cannot be written or a cell cannot be stored.
bool WriteDelayTable(const TGridContainer& table, const std::filesystem::path& file);
