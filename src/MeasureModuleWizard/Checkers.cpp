/*
 * Keeps ranges and verdicts in one vector that is scanned from the front; checking a value
 * overwrites the verdict of the record found.
 */
#include "MeasureModuleWizard/Checkers.h"

void TCheckers::AddChecker(std::uint32_t id, const TRangeChecker& range)
{
    records_.emplace_back(id, tCheckRecord{range, kCheckUndefined});
}

void TCheckers::Clear() { records_.clear(); }

// The pointer leads into the vector, so a later AddChecker or Clear can leave it dangling.
tCheckRecord* TCheckers::FindRecord(std::uint32_t id)
{
    for (auto& [recordId, record] : records_)
        if (recordId == id)
            return &record;
    return nullptr;
}

const tCheckRecord* TCheckers::FindRecord(std::uint32_t id) const
{
    // The cast only shares the scan, which writes nothing; the return type makes the record const
    // again.
    return const_cast<TCheckers*>(this)->FindRecord(id);
}

void TCheckers::CheckValue(std::uint32_t id, double value)
{
    if (tCheckRecord* record = FindRecord(id)) {
        const IChecker& checker = record->range;
        record->result = checker.Check(value);
    }
}

TCheckResult TCheckers::GetResult(std::uint32_t id) const
{
    const tCheckRecord* record = FindRecord(id);
    return record ? record->result : TCheckResult{kCheckUndefined};
}

TRangeChecker TCheckers::GetChecker(std::uint32_t id) const
{
    const tCheckRecord* record = FindRecord(id);
    return record ? record->range : TRangeChecker(0.0, 0.0);
}
