/*
 * Builds the tables and pass bits that concrete analysers share. A report row joins three lookups
 * by check id, for the name, the range and the verdict, so the dictionary must be filled and the
 * values checked before GetReport is called.
 */
#include "MeasureModuleWizard/Analyzer.h"

#include <algorithm>

TGridRecord MakeRow(const std::vector<std::string>& fields)
{
    TGridRecord row;
    for (unsigned i = 0; i < fields.size(); ++i)
        row.SetField(i, fields[i]);
    return row;
}

void TAnalyzer::GetResultsTable(TGridContainer& target) const { target = resultsTable_; }

void TAnalyzer::GetReport(TGridContainer& target) const
{
    TGridContainer checks;
    FillChecksTable(checks);
    target.AddRecord(checks.GetHeader());
    for (unsigned i = 0; i < checks.GetRecordsCount(); ++i)
        target.AddRecord(checks.GetRecord(i));
    if (userEffects_.defectsReported)
        target.AddRecord(MakeRow({"", "Обнаруженные дефекты:", userEffects_.explanation}));
}

// A single false bit in any column is enough. An empty matrix has none, so the answer is false
// until EvaluateChecks has filled it.
bool TAnalyzer::HasFailedChecks() const
{
    return std::any_of(checkResults_.begin(), checkResults_.end(), [](const std::vector<bool>& column) {
        return std::find(column.begin(), column.end(), false) != column.end();
    });
}

bool TAnalyzer::SetUserEnteredEffects(bool defectsReported, const std::string& explanation)
{
    userEffects_.defectsReported = defectsReported;
    if (defectsReported)
        userEffects_.explanation = explanation;
    return !defectsReported;
}

void TAnalyzer::StartChecksTable(TGridContainer& target)
{
    target.Clear();
    target.SetHeader(MakeRow({"", "Параметр", "Значение", "Диапазон", "Проверка"}));
}

void TAnalyzer::AddChecksRow(TGridContainer& target, std::uint32_t id, const std::string& nameSuffix,
                             const std::string& valueText) const
{
    // An id that was never registered still gives a row: the suffix alone as its name, a range of
    // 0 and 0, and the undefined verdict.
    target.AddRecord(MakeRow({"", checksDictionary_.GetName(id) + nameSuffix, valueText,
                              RangeToText(checkers_.GetChecker(id)), CheckResultToText(checkers_.GetResult(id))}));
}

std::vector<bool> TAnalyzer::PassBits(const std::vector<std::uint32_t>& ids) const
{
    std::vector<bool> bits;
    for (std::uint32_t id : ids)
        bits.push_back(checkers_.GetResult(id) == kCheckOk);
    return bits;
}
