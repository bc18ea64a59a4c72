/*
 * Converts between nested lists of strings and the grid types, so tests can state and compare
 * tables as plain values.
 */
#pragma once
// Tables written as nested lists, so that cases read like the files they stand for.
#include <string>
#include <vector>

#include "lib/GridContainer.h"

using Cells = std::vector<std::string>;
using Rows = std::vector<Cells>;

// Fills indices from 0 upwards, so the row ends up with as many fields as the list, empty cells
// included. An empty list gives a row without fields.
inline TGridRecord ToRecord(const Cells& cells)
{
    TGridRecord record;
    for (unsigned i = 0; i < cells.size(); ++i)
        record.SetField(i, cells[i]);
    return record;
}

inline Cells ToCells(const TGridRecord& record)
{
    Cells cells;
    for (unsigned i = 0; i < record.GetFieldsCount(); ++i)
        cells.push_back(record[i]);
    return cells;
}

inline Rows RowsOf(const TGridContainer& table)
{
    Rows rows;
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i)
        rows.push_back(ToCells(table.GetRecord(i)));
    return rows;
}

// Rows are taken as given and not fitted to the header, which lets tests build uneven tables on
// purpose.
inline TGridContainer MakeTable(const Cells& header, const Rows& rows)
{
    TGridContainer table;
    table.SetHeader(ToRecord(header));
    for (const auto& row : rows)
        table.AddRecord(ToRecord(row));
    return table;
}
