/*
 * Gives the tests an in-memory grid, a filter choice with a preset answer, conversions between
 * text lists and grid records, and a builder of device versions. Nothing here needs a window.
 */
#pragma once
// Small stand-ins and fixtures shared by the wizard's tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MeasureModuleWizard/RecordGrid.h"
#include "device/FunctionsVersions.h"
#include "lib/GridRecord.h"
#include "platform/DialogService.h"
#include "support/ScriptedDialogs.h"

// A string grid in memory, as the window's grid would hold it.
class MemoryGrid : public IRecordGrid {
public:
    // Cells are stored sparsely: one never written reads as empty text, and positions are not
    // checked against the grid's size.
    std::string Cell(int col, int row) const override
    {
        auto it = cells_.find({col, row});
        return it == cells_.end() ? "" : it->second;
    }
    void SetCell(int col, int row, const std::string& text) override { cells_[{col, row}] = text; }
    int ColCount() const override { return cols_; }
    int RowCount() const override { return rows_; }
    void SetColCount(int count) override { cols_ = count; }
    // Only the count changes. Cells beyond a smaller size stay stored and readable.
    void SetRowCount(int count) override { rows_ = count; }
    int FixedCols() const override { return fixedCols_; }
    int FixedRows() const override { return fixedRows_; }
    void SetFixedCols(int count) override { fixedCols_ = count; }
    void SetFixedRows(int count) override { fixedRows_ = count; }

    // Holds written cells only, so a test can tell a cell set to empty text from one never
    // touched.
    const std::map<std::pair<int, int>, std::string>& Cells() const { return cells_; }

private:
    std::map<std::pair<int, int>, std::string> cells_;
    int cols_ = 5, rows_ = 5, fixedCols_ = 0, fixedRows_ = 0;
};

class FixedChoice : public IFilterChoice {
public:
    explicit FixedChoice(std::string text) : text_(std::move(text)) {}
    std::string SelectedText() const override { return text_; }

private:
    std::string text_;
};

inline TGridRecord Row(const std::vector<std::string>& fields)
{
    TGridRecord row;
    for (unsigned i = 0; i < fields.size(); ++i)
        row.SetField(i, fields[i]);
    return row;
}

// Inverse of Row, letting a test compare a whole record with a list of texts.
inline std::vector<std::string> Fields(const TGridRecord& row)
{
    std::vector<std::string> fields;
    for (unsigned i = 0; i < row.GetFieldsCount(); ++i)
        fields.push_back(row.GetField(i));
    return fields;
}

// Versions of a device with the given measuring-module board and firmware.
inline tFunctionsVersions MmDevice(std::uint16_t board, std::uint8_t major, std::uint8_t minor, std::uint8_t patch)
{
    // Only the measuring-module fields are filled in below; the rest stay as default
    // initialisation leaves them.
    tFunctionsVersions versions;
    versions.mm.major = major;
    versions.mm.minor = minor;
    versions.mm.patch = patch;
    versions.mmBoardId = board;
    return versions;
}
