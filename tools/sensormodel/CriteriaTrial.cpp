/*
 * Judges simulated sensors with the wizard's own analysers and a criteria file's limits, and
 * tallies how often they fail. The limits are read into a CriteriaFile first; RunTrials then
 * builds one StageRunner from them and the configuration's scales, draws a sensor for each
 * capture, applies the fault, records its signals and hands them to the stages. Sensors and noise
 * all stem from one seed, so equal arguments give an equal tally. RunTrials does not look at
 * `complete`, so a caller has to check it before relying on the result.
 */
#include "CriteriaTrial.h"

#include <algorithm>
#include <memory>

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/IniReadingLimits.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "MeasureModuleWizard/ValueText.h"
#include "platform/IniFile.h"

namespace sensormodel {
namespace {

// Each poll gives one sample of both stage 5 signals, so these hold 20 samples where a recorded
// channel holds 1000.
constexpr int kTemperaturePolls = 20;

// The analysers of one board with the limits installed, as the wizard's set holds them.
class StageRunner {
public:
    StageRunner(const CriteriaFile& file, const StageCheckScales& scales)
    {
        if (file.board == Board::Old) {
            analyzers_[3] = std::make_unique<TPeriodicSignalsOldMmAnalyzer>();
            analyzers_[4] = std::make_unique<TPeriodicSignalsOldMmAnalyzer>();
        } else {
            analyzers_[3] = std::make_unique<TSourceSignalsNewMmAnalyzer>();
            analyzers_[4] = std::make_unique<TFilteredSignalsNewMmAnalyzer>();
        }
        analyzers_[5] = std::make_unique<TemperatureSignalAnalyzer>();
        analyzers_[6] = std::make_unique<TAmplitudeRegulatorStaticAnalyzer>();
        analyzers_[7] = std::make_unique<TAmpRegDynamicAnalyzer>();
        analyzers_[8] = std::make_unique<TPhaseRegulatorAnalyzer>();
        // Limits may only be keyed by stages 3 to 8, because the analyser is dereferenced without
        // a check. For the old board the analysers 6 to 8 exist but get no checkers here, as its
        // file lists stages 3 to 5.
        for (const auto& [stage, limits] : file.limits) {
            TCheckers checkers;
            FillStageCheckers(stage, limits, scales, checkers);
            analyzers_[stage]->SetCheckers(checkers);
        }
    }

    // The ids of the checks the stage failed.
    std::vector<std::uint32_t> Run(std::uint32_t stage, SensorSignalModel& model, const Recording& r)
    {
        TSignalsList signals;
        switch (stage) {
        case 3: signals = {r.sourceX, r.sourceY}; break;
        case 4: signals = {r.filteredX, r.filteredY}; break;
        case 5: {
            std::vector<double> temperature, status;
            // The temperature polls draw their noise from the model's generator, after the
            // recording has been made. The cast to float narrows each reading to single precision.
            for (int i = 0; i < kTemperaturePolls; ++i) {
                temperature.push_back(static_cast<float>(model.PollTemperature()));
                status.push_back(static_cast<double>(model.PollAdcStatus()));
            }
            signals = {temperature, status};
            break;
        }
        case 6: signals = {r.driveMv}; break;
        case 7: signals = {r.amplitudeX, r.periodXMax}; break;
        default: signals = {r.feedbackErrorMv}; break;
        }
        // The default case above takes any other number for stage 8; at() then throws for a stage
        // without an analyser.
        TAnalyzer& analyzer = *analyzers_.at(stage);
        analyzer.SetSignals(signals);
        analyzer.Analyze();
        std::vector<std::uint32_t> failed;
        // Any result other than kCheckOk counts as a failure.
        for (const auto& [id, record] : analyzer.GetCheckers().Records())
            if (record.result != kCheckOk)
                failed.push_back(id);
        return failed;
    }

private:
    std::map<std::uint32_t, std::unique_ptr<TAnalyzer>> analyzers_;
};

} // namespace

std::string TrialTally::FailedChecksText() const
{
    // The maps order the text by stage, then by check id, as in " s3#2:5 s5#1:1". It is empty when
    // no check failed.
    std::string text;
    for (const auto& [stage, ids] : failedChecks)
        for (const auto& [id, count] : ids)
            text += " s" + std::to_string(stage) + "#" + std::to_string(id) + ":" + std::to_string(count);
    return text;
}

std::vector<TrialConfiguration> ReadSampleConfigurations(const std::filesystem::path& folder)
{
    TGridContainer table;
    if (!LoadTableFromCsvFile(table, folder / "mm_configs.csv"))
        return {};
    std::vector<TrialConfiguration> rows;
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        const TGridRecord& r = table.GetRecord(i);
        const std::string band = r.GetField(MmMinSensorFrequency) + "-" + r.GetField(MmMaxSensorFrequency) + " Hz";
        // The three scales are positional: lowest frequency, highest frequency, largest feedback
        // error.
        rows.push_back({r.GetField(MmManufacturer) + " " + r.GetField(MmTypesize) + " " + r.GetField(MmModification) +
                            " (" + band + ")",
                        {FromString<float>(r.GetField(MmMinSensorFrequency)),
                         FromString<float>(r.GetField(MmMaxSensorFrequency)),
                         FromString<float>(r.GetField(MmFeedbackErrorMax))}});
    }
    return rows;
}

CriteriaFile ReadCriteriaFile(const std::filesystem::path& folder, Board board)
{
    CriteriaFile file;
    file.board = board;
    file.id = board == Board::Old ? 6130 : 6230;
    // The old module never runs the regulator stages.
    file.stages = board == Board::Old ? std::vector<std::uint32_t>{3, 4, 5}
                                      : std::vector<std::uint32_t>{3, 4, 5, 6, 7, 8};
    const IniFile ini(folder / ("Criteria_" + std::to_string(file.id) + ".ini"));
    const IniReadingLimits reading;
    file.complete = true;
    // The read stands left of && so that a failed stage does not keep the later ones from being
    // read. With the operands swapped, the first failure would leave all following limits empty.
    for (std::uint32_t stage : file.stages)
        file.complete = reading.ReadStageLimits(ini, stage, file.limits[stage]) && file.complete;
    return file;
}

std::vector<Fault> FaultsFor(const CriteriaFile& file)
{
    // Keeps the order of AllFaults. The old board gets the families of stages 3 and 5. No family
    // belongs to stage 4, so that stage is judged in healthy trials only.
    std::vector<Fault> faults;
    for (Fault f : AllFaults())
        if (std::find(file.stages.begin(), file.stages.end(), static_cast<std::uint32_t>(FaultStage(f))) !=
            file.stages.end())
            faults.push_back(f);
    return faults;
}

TrialTally RunTrials(const CriteriaFile& file, const TrialConfiguration& configuration, Fault fault, int captures,
                     std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    StageRunner runner(file, configuration.scales);
    const StageCheckScales& s = configuration.scales;
    // A fault whose stage the board does not run would skip every stage below and count each
    // capture as passed; take the faults from FaultsFor.
    const auto faultStage = static_cast<std::uint32_t>(FaultStage(fault));
    TrialTally tally;
    for (int n = 0; n < captures; ++n) {
        // The fault comes after the draw because it overrides or scales drawn values. ApplyFault
        // draws nothing at random, so for one seed, board and band every fault is tried on the
        // same series of sensors.
        SensorParams p = DrawHealthySensor(file.board, s.minSensorFrequency, s.maxSensorFrequency, random);
        ApplyFault(p, fault, s.minSensorFrequency, s.maxSensorFrequency);
        SensorSignalModel model(file.board, p, random());
        const Recording recording = model.Record();
        bool failed = false;
        for (std::uint32_t stage : file.stages) {
            if (fault != Fault::None && stage != faultStage)
                continue;
            const std::vector<std::uint32_t> ids = runner.Run(stage, model, recording);
            // A capture that fails two checks adds two counts here but one to tally.failures.
            for (std::uint32_t id : ids)
                ++tally.failedChecks[stage][id];
            failed = failed || !ids.empty();
        }
        ++tally.captures;
        tally.failures += failed ? 1 : 0;
    }
    return tally;
}

} // namespace sensormodel
