#pragma once
// The check list of one analyser: one range and its latest verdict per check
// id, in the order the stage's limits were installed. Ids are not kept unique;
// every lookup takes the first record of an id.
#include <cstdint>
#include <utility>
#include <vector>

#include "MeasureModuleWizard/RangeChecker.h"

struct tCheckRecord {
    TRangeChecker range;
    TCheckResult result = kCheckUndefined;
};

class TCheckers {
public:
    void AddChecker(std::uint32_t id, const TRangeChecker& range);
    void Clear();
    tCheckRecord* FindRecord(std::uint32_t id);
    const tCheckRecord* FindRecord(std::uint32_t id) const;
    // An id without a record is not an error: nothing changes.
    void CheckValue(std::uint32_t id, double value);
    TCheckResult GetResult(std::uint32_t id) const;
    // A range of 0 and 0 for an id without a record.
    TRangeChecker GetChecker(std::uint32_t id) const;

    std::size_t Size() const { return records_.size(); }
    const std::vector<std::pair<std::uint32_t, tCheckRecord>>& Records() const { return records_; }

private:
    std::vector<std::pair<std::uint32_t, tCheckRecord>> records_;
};
