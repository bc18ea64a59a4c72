/*
 * Builds the three-field rows of a parameter table, the first field left empty; the caption is an
 * ordinary row whose texts LoadStdString finds by number.
 */
#include "MeasureModuleWizard/Configurator.h"

#include "lib/Utilities.h"

namespace {
constexpr int kParameterCaption = 10261;
constexpr int kValueCaption = 10262;
} // namespace

void AddParamsTableRow(TGridContainer& table, const std::string& key, const std::string& text)
{
    TGridRecord row;
    row.SetField(0, "");
    row.SetField(1, key);
    row.SetField(2, text);
    table.AddRecord(row);
}

void AddParamsTableCaption(TGridContainer& table)
{
    AddParamsTableRow(table, LoadStdString(kParameterCaption), LoadStdString(kValueCaption));
}
