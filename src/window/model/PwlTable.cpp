/*
 * Edits, checks, sorts and writes the correction table, whose rows hold a flow and a correction as
 * text. Inserting and checking first compact the rows, so that the filled ones stand together at
 * the top. The count typed beside the table tells how many of them CheckPwlPoints examines, while
 * ComposePwlWrite sends every row and then the count.
 */
#include "window/model/PwlTable.h"

#include <algorithm>
#include <vector>

#include "lib/Exception.h"
#include "lib/ValueConversion.h"
#include "platform/StringTable.h"

namespace {

constexpr int kEditLimit = 100000000;
constexpr int kTextInvalidValue = 149;

// One empty cell is enough to make the row count as empty, and compacting then drops its other
// cell too.
bool IsEmptyRow(const TableRow& row) { return row[0].empty() || row[1].empty(); }

// The count typed in its edit; 0 for a text that is no count.
int TypedCount(const std::string& text)
{
    try {
        std::string copy = text;
        int count = 0;
        StrToValueOrThrow(copy, 'i', 0, kPwlPoints, &count);
        return count;
    } catch (const Exception&) {
        return 0;
    }
}

float Flow(const TableRow& row) { return CellValue(row[0], -kEditLimit, kEditLimit, false); }

} // namespace

void CompactPwlRows(PwlGrid& grid)
{
    // The stable partition keeps the filled rows in their order. The freed places at the end get
    // zeros, so no cell is left empty.
    auto kept = std::stable_partition(grid.begin(), grid.end(), [](const TableRow& row) { return !IsEmptyRow(row); });
    std::fill(kept, grid.end(), TableRow{"0.0", "0.0"});
}

bool InsertPwlRow(PwlGrid& grid, int current, const std::string& countText)
{
    CompactPwlRows(grid);
    const TableRow& last = grid.back();
    bool lastIsZero = last[0].empty();
    if (!lastIsZero) {
        try {
            lastIsZero = Flow(last) == 0.0f;
        } catch (const Exception&) {
            // A flow that cannot be read counts as data, so the row is not pushed out.
            lastIsZero = false;
        }
    }
    // The shift overwrites the last row, so it must be free, that is, have a zero flow.
    if (!lastIsZero || TypedCount(countText) >= kPwlPoints || current < 0 || current >= kPwlPoints)
        return false;
    // The ranges overlap, so the move runs from the end: with current 2, row 2 goes to row 3 and
    // so on. The new row is left empty, and the next compaction removes it unless both cells are
    // filled.
    std::move_backward(grid.begin() + current, grid.end() - 1, grid.end());
    grid[current] = TableRow{};
    return true;
}

std::optional<char> FilterTableKey(char key, char localeSeparator, char alternateSeparator)
{
    const auto code = static_cast<unsigned char>(key);
    // With ',' as the locale's separator and '.' as the alternate, a typed '.' comes out as ','. A
    // zero alternate switches this off.
    if (alternateSeparator != 0 && key == alternateSeparator)
        return localeSeparator;
    // This test must precede the range below, which holds ',', '-' and '.' as well.
    if (key == localeSeparator || key == '-')
        return key;
    // Digits pass, and so do control codes such as backspace and bytes from 128 up.
    if ((code >= 32 && code <= 47) || (code >= 58 && code <= 127))
        return std::nullopt;
    return key;
}

PwlCheck CheckPwlPoints(PwlGrid& grid, const std::string& countText)
{
    CompactPwlRows(grid);
    PwlCheck check;
    try {
        std::string copy = countText;
        StrToValueOrThrow(copy, 'i', 0, kPwlPoints, &check.count);
    } catch (const Exception& e) {
        return {PwlCheck::Refused, 0, -1, 0, e.what()};
    }
    float previous = 0.0f;
    for (int r = 0; r < check.count; ++r) {
        // The row is reported from 0, the column from 1: 1 is the flow, 2 the correction.
        const auto refuse = [&](int column, const Exception& e) {
            return PwlCheck{PwlCheck::Refused, check.count, r, column, e.what()};
        };
        float flow = 0.0f;
        try {
            flow = CellValue(grid[r][0], 0, 1, false);
        } catch (const Exception& e) {
            return refuse(1, e);
        }
        try {
            CellValue(grid[r][1], -1000, 1000, false);
        } catch (const Exception& e) {
            return refuse(2, e);
        }
        // Both ends are excluded, and the negated form refuses a NaN too.
        if (!(flow > 0.0f && flow < 1.0f))
            return {PwlCheck::Refused, check.count, r, 1, LoadStr(kTextInvalidValue) + grid[r][0]};
        // The loop goes on, because a bad cell further down must still turn the result into
        // Refused. Equal neighbours count as sorted.
        if (flow < previous)
            check.status = PwlCheck::Unsorted;
        previous = flow;
    }
    return check;
}

void SortPwlRows(PwlGrid& grid, int n)
{
    n = std::clamp(n, 0, kPwlPoints);
    // Selection sort by flow, whole rows swapped: 0.5, 0.2, 0.3 becomes 0.2, 0.5, 0.3 and then
    // 0.2, 0.3, 0.5.
    for (int i = 0; i < n; ++i) {
        int smallest = i;
        for (int j = i + 1; j < n; ++j)
            if (Flow(grid[j]) < Flow(grid[smallest]))
                smallest = j;
        if (smallest != i)
            std::swap(grid[i], grid[smallest]);
    }
}

void ComposePwlWrite(const PwlGrid& grid, const std::string& countText, const RequestComposers& composers,
                     CommunicationPlan* plan, StagedStoreValues& staged)
{
    const TParametersDescription& map = *staged.Store().GetDescription();
    const std::string function = "PagePwlCorrSave";
    const auto points = WalkParams(map, "PointInterpolation1", kPwlPoints, function);
    const auto corrections = WalkParams(map, "dQ_Correction1", kPwlPoints, function);
    if (!map.IsParamDefined("Count_LinearInterpolation"))
        throw Exception("Parameter is not determined; Function " + function);
    // Every cell and the count are converted before the plan or the staged values are touched, so
    // an exception up to there leaves both as they were.
    std::vector<std::pair<const tParam*, tRawValue>> values;
    for (int column = 0; column < 2; ++column)
        for (int r = 0; r < kPwlPoints; ++r)
            values.emplace_back((column == 0 ? points : corrections)[r],
                                tRawValue::FromFloat(CellValue(grid[r][column], -kEditLimit, kEditLimit, true)));
    std::string count = countText;
    int n = 0;
    StrToValueOrThrow(count, 'i', -kEditLimit, kEditLimit, &n);

    composers.CloseAccessToProtectedParameters(plan);
    for (const auto& [param, value] : values) {
        // The composer is given the store and a name, not the value, so the value has to be staged
        // first.
        staged.Set(param->name, value);
        composers.ComposeRequestToWriteParam(plan, &staged.Store(), param->name);
    }
    staged.Set("Count_LinearInterpolation", static_cast<std::uint16_t>(n));
    composers.ComposeRequestToWriteParam(plan, &staged.Store(), "Count_LinearInterpolation");
    composers.GetAccessToProtectedParameters(plan);
}
