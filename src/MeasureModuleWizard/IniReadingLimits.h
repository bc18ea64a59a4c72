#pragma once
// The criteria files: one INI section of limits per check stage (3 to 8), and
// the ordered key list of each stage, read into a vector of limits by index.
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct IniReadigLimitsSectionName {
    std::uint32_t stage;
    std::string sectionName;
};

struct DictionaryRecordOfIniReadingLimits {
    std::uint32_t limitIndex; // position in the stage's limit vector
    std::string keyName;
};

using IniReadingLimitsList = std::vector<DictionaryRecordOfIniReadingLimits>;

class IniReadingLimits {
public:
    static constexpr std::uint32_t kFirstStage = 3;
    static constexpr std::uint32_t kLastStage = 8;

    IniReadingLimits();

    // Fills `limits` with one value per key of the stage, in index order, and
    // is true only when every key held a number (with the locale's decimal
    // separator, a comma as the files are written). A key that is missing,
    // empty, not a number or beyond single precision gives 0.0 at its place and
    // false, and the other keys are still read. A stage outside 3..8 throws
    // std::out_of_range before anything is read.
    bool ReadStageLimits(const IniFile& ini, std::uint32_t stage, std::vector<double>& limits) const;

    static std::string GetSectionName(std::uint32_t stage); // empty for an unknown stage
    static std::string GetKeyName(const IniReadingLimitsList& list, std::uint32_t index);
    const IniReadingLimitsList& StageKeys(std::uint32_t stage) const;

    // The section read by the wizard settings to learn which boards a file serves.
    static constexpr const char* kFileDestinationSection = "FileDestination";

private:
    std::vector<IniReadingLimitsList> stages_; // position p holds stage p + 3
};
