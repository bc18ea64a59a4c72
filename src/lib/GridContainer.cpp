/*
 * Keeps rows in the order added and searches them by scanning from the first to the last. Searches
 * copy whole rows or cell texts, so their results do not depend on the table afterwards.
 */
#include "lib/GridContainer.h"

#include <algorithm>

unsigned TGridContainer::AddRecord(const TGridRecord& record)
{
    records_.push_back(record);
    return static_cast<unsigned>(records_.size() - 1);
}

bool TGridContainer::FindRecords(const FieldCriteria& criteria, TGridContainer* result) const
{
    if (result == nullptr)
        return false;
    // Collect first, so that a search into this very table reads it whole.
    std::vector<TGridRecord> found;
    for (const auto& record : records_) {
        // With no criteria all_of is true, so the search selects every row.
        const bool matches = std::all_of(criteria.begin(), criteria.end(), [&](const auto& criterion) {
            return record.GetField(criterion.first) == criterion.second;
        });
        if (matches)
            found.push_back(record);
    }
    // The result is changed only after the scan, so a short row that throws leaves it as it was.
    result->header_ = header_;
    result->records_ = std::move(found);
    return !result->records_.empty();
}

void TGridContainer::GetFieldValues(int field, std::set<std::string>* values) const
{
    if (values == nullptr)
        return;
    values->clear();
    // Negative numbers are refused before the cast below, which would turn -1 into a huge index.
    if (field < 0 || static_cast<int>(header_.GetFieldsCount()) <= field)
        return;
    for (const auto& record : records_)
        values->insert(record.GetField(static_cast<unsigned>(field)));
}

bool AllRecordsHaveFields(const TGridContainer& table, int count)
{
    // A table without rows passes for any count.
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        if (static_cast<int>(table.GetRecord(i).GetFieldsCount()) != count)
            return false;
    }
    return true;
}
