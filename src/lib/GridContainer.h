#pragma once
// A titled table: a header row and rows of text cells, kept in file order. Rows
// may have different lengths; readers leave it to the caller to check them
// (AllRecordsHaveFields).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "lib/GridRecord.h"

// Row search: cell index -> text that cell must equal exactly.
using FieldCriteria = std::map<unsigned, std::string>;

class TGridContainer {
public:
    void Clear() { records_.clear(); } // the header stays

    void SetHeader(const TGridRecord& header) { header_ = header; }
    TGridRecord& GetHeader() { return header_; }
    const TGridRecord& GetHeader() const { return header_; }
    bool HasHeader() const { return header_.GetFieldsCount() > 0; }

    unsigned AddRecord(const TGridRecord& record);
    // Throw std::out_of_range for an index at or past the row count.
    TGridRecord& GetRecord(unsigned index) { return records_.at(index); }
    const TGridRecord& GetRecord(unsigned index) const { return records_.at(index); }
    unsigned GetRecordsCount() const { return static_cast<unsigned>(records_.size()); }

    // Fills `result` with this header and the rows whose cells match every
    // criterion; true when at least one row matched. A row too short for a
    // criterion's index throws std::out_of_range.
    bool FindRecords(const FieldCriteria& criteria, TGridContainer* result) const;

    // The distinct texts of one column, in ascending byte order; nothing when the
    // header has no such column. A row too short for it throws std::out_of_range.
    void GetFieldValues(int field, std::set<std::string>* values) const;

    friend bool operator==(const TGridContainer&, const TGridContainer&) = default;

private:
    TGridRecord header_;
    std::vector<TGridRecord> records_;
};

// True when every row (the header not counted) has exactly `count` cells.
bool AllRecordsHaveFields(const TGridContainer& table, int count);
