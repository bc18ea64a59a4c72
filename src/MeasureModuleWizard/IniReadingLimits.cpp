/*
 * Turns a criteria INI file into numeric limits for one check stage. The constructor builds an
 * ordered key list per stage from the static tables; ReadStageLimits then takes the stage's list
 * and section name, reads the text of each key and parses it into the slot with the key's index.
 * Nothing here changes the lists after construction, so one object can serve repeated reads.
 */
#include "MeasureModuleWizard/IniReadingLimits.h"

#include <cmath>
#include <limits>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "platform/FormatFloat.h"
#include "platform/IniFile.h"

namespace {
const IniReadigLimitsSectionName kSections[] = {
    {3, "SourceSignals"},
    {4, "FilteredSignals"},
    {5, "Temperature"},
    {6, "StaticAmplitudeRegulator"},
    {7, "DynamicAmplitudeRegulator"},
    {8, "PhaseRegulator"},
};

// Stages 3 and 4 share these keys. Their rows in kStageKeys copy the vector during start-up, so it
// has to be defined above that table.
const std::vector<const char*> kPeriodicKeys = {
    "AmpAvg_Low",  "AmpAvg_High",  "AmpSd_Low",     "AmpSd_High",     "FreqAvg_LowFactor", "FreqAvg_HighFactor",
    "FreqSd_Low",  "FreqSd_High",  "xyDiffAvg_Low", "xyDiffAvg_High", "xyDiffSd_Low",      "xyDiffSd_High",
};

struct StageKeyTable {
    std::uint32_t stage;
    std::vector<const char*> keys; // in limit-index order
    // Catches a key added or lost by mistake, which would shift the index of the limits after it;
    // the constructor compares this count with the finished list.
    std::size_t expectedCount;
};

const StageKeyTable kStageKeys[] = {
    {3, kPeriodicKeys, 12},
    {4, kPeriodicKeys, 12},
    {5, {"TempAvg_Low", "TempAvg_High", "TempSd_Low", "TempSd_High", "TempAdc_Low", "TempAdc_High"}, 6},
    {6, {"DacMvAvg_Low", "DacMvAvg_High", "DacMvSd_Low", "DacMvSd_High"}, 4},
    {7,
     {"AmpxRiseTime_Low", "AmpxRiseTime_High", "AmpxOvercorrection_Low", "AmpxOvercorrection_High", "AmpxAvg_Low",
      "AmpxAvg_High", "AmpxSd_Low", "AmpxSd_High", "PeriodxRiseTime_Low", "PeriodxRiseTime_High",
      "PeriodxOvercorrection_Low", "PeriodxOvercorrection_High", "PeriodxAvg_Low", "PeriodxAvg_High", "PeriodxSd_Low",
      "PeriodxSd_High"},
     16},
    {8, {"FeedbackErrorMvAvg_LowFactor", "FeedbackErrorMvAvg_HighFactor", "FeedbackErrorMvSd_Low", "FeedbackErrorMvSd_High"},
     4},
};

// A limit keeps single precision, as the criteria have always been read; a
// number beyond it counts as unreadable.
bool ParseLimit(const std::string& text, double& limit)
{
    double value = 0.0;
    if (!TryStrToFloat(text, value) || std::fabs(value) > std::numeric_limits<float>::max())
        return false;
    // The range check has to come before this cast, because converting a double beyond float's
    // range is undefined. The round trip through float changes digits: 0.1 becomes about
    // 0.10000000149.
    limit = static_cast<double>(static_cast<float>(value));
    return true;
}
} // namespace

IniReadingLimits::IniReadingLimits() : stages_(kLastStage - kFirstStage + 1)
{
    for (std::uint32_t stage = kFirstStage; stage <= kLastStage; ++stage) {
        const StageKeyTable* filler = nullptr;
        for (const StageKeyTable& s : kStageKeys)
            if (s.stage == stage)
                filler = &s;
        if (filler == nullptr)
            FailAnalyserAssertion("false", "MeasureModuleWizard\\IniReadingLimits", 124);
        IniReadingLimitsList& list = stages_[stage - kFirstStage];
        for (std::uint32_t i = 0; i < filler->keys.size(); ++i)
            list.push_back(DictionaryRecordOfIniReadingLimits{i, filler->keys[i]});
        if (list.size() != filler->expectedCount)
            FailAnalyserAssertion("false", "MeasureModuleWizard\\IniReadingLimits", 124);
    }
}

const IniReadingLimitsList& IniReadingLimits::StageKeys(std::uint32_t stage) const
{
    if (stage < kFirstStage)
        throw std::out_of_range("vector");
    // Stage 8 maps to position 5, the last one; stage 9 maps to 6, which at() refuses with the
    // same exception type.
    return stages_.at(stage - kFirstStage);
}

std::string IniReadingLimits::GetSectionName(std::uint32_t stage)
{
    for (const IniReadigLimitsSectionName& s : kSections)
        if (s.stage == stage)
            return s.sectionName;
    return {};
}

std::string IniReadingLimits::GetKeyName(const IniReadingLimitsList& list, std::uint32_t index)
{
    for (const DictionaryRecordOfIniReadingLimits& r : list)
        if (r.limitIndex == index)
            return r.keyName;
    return {};
}

bool IniReadingLimits::ReadStageLimits(const IniFile& ini, std::uint32_t stage, std::vector<double>& limits) const
{
    const IniReadingLimitsList& list = StageKeys(stage);
    const std::string section = GetSectionName(stage);
    // These zeros are the results for refused keys, since ParseLimit leaves its output untouched
    // when it returns false. For an unknown stage StageKeys has already thrown, so the caller's
    // vector keeps its contents.
    limits.assign(list.size(), 0.0);
    bool allRead = true;
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const std::string text = ini.ReadString(section, GetKeyName(list, i), "");
        if (!ParseLimit(text, limits[i]))
            allRead = false;
    }
    return allRead;
}
