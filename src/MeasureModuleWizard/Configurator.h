#pragma once
// What every module record does, so that the sets, the databases and the
// stages handle records without knowing their kind.
#include "lib/GridContainer.h"
#include "lib/GridRecord.h"

class IConfigurator {
public:
    virtual ~IConfigurator() = default;
    // Takes the values from a database row; false when a field it reads is
    // missing or refused (the user is told why). Values read before that field
    // keep their new contents.
    virtual bool ReadFromRecord(const TGridRecord& record) = 0;
    // Appends the values as text fields behind the row's fields.
    virtual void WriteToRecord(TGridRecord& record) = 0;
    // Appends the caption row and one row per value: empty, key, text.
    virtual void GetParamsTable(TGridContainer& table) = 0;
};

// The caption row of every parameter table: empty, "Параметр", "Значение".
void AddParamsTableCaption(TGridContainer& table);
void AddParamsTableRow(TGridContainer& table, const std::string& key, const std::string& text);
