/*
 * Converts a fluid page's table, count and method into staged values and write requests, and
 * exchanges the table with a grid file. Composing runs in two passes: everything that can be
 * refused is looked up or converted first, and only then are the store and the plan touched. The
 * file functions work on cell texts alone; a loaded number is not checked until the page is
 * written.
 */
#include "window/model/FluidTable.h"

#include <vector>

#include "lib/Exception.h"
#include "lib/ValueConversion.h"
#include "window/model/GridFiles.h"

namespace {

struct Range {
    int min;
    int max;
};
constexpr Range kTemperature{-273, 1000};
constexpr Range kDensity{0, 14203};

} // namespace

unsigned ComposeFluidWrite(const FluidNames& names, const FluidGrid& grid, bool tableModified,
                           const std::string& countText, std::uint16_t method, const RequestComposers& composers,
                           CommunicationPlan* plan, StagedStoreValues& staged)
{
    const std::string prefix = names.prefix;
    const TParametersDescription& map = *staged.Store().GetDescription();
    const std::string countName = prefix + "PWLTable_PointsCount";
    const std::string methodName = prefix + "ApproximationMethod";
    const auto temperatures = WalkParams(map, prefix + "PWL_Table_t0", kFluidPoints, names.saveFunction);
    const auto densities = WalkParams(map, prefix + "PWL_Table_d0", kFluidPoints, names.saveFunction);
    // The table's parameters are looked up even when the table is unmodified, so a map lacking
    // them refuses a write of the count and method as well.
    if (!map.IsParamDefined(countName) || !map.IsParamDefined(methodName))
        throw Exception(std::string("Parameter is not determined; Function ") + names.saveFunction);

    std::vector<std::pair<const tParam*, tRawValue>> values;
    if (tableModified) {
        // Goes column by column, all twenty temperatures and then all twenty densities, which is
        // also the order in which the requests are composed.
        for (int column = 0; column < 2; ++column) {
            const Range range = column == 0 ? kTemperature : kDensity;
            for (int r = 0; r < kFluidPoints; ++r)
                values.emplace_back((column == 0 ? temperatures : densities)[r],
                                    tRawValue::FromFloat(CellValue(grid[r][column], range.min, range.max, true)));
        }
    }
    std::string count = countText;
    int n = 0;
    // Last of the conversions: from here on the page's texts have all been accepted, so no
    // half-converted page gets staged.
    StrToValueOrThrow(count, 'i', 1, kFluidPoints, &n);

    // The plan may already hold requests of others, so the result is the growth of its count.
    const unsigned before = plan->requestCount;
    for (const auto& [param, value] : values) {
        // The composer is handed the staged store, so the new value has to be in it before the
        // request is composed.
        staged.Set(param->name, value);
        composers.ComposeRequestToWriteParam(plan, &staged.Store(), param->name);
    }
    staged.Set(countName, static_cast<std::uint16_t>(n));
    composers.ComposeRequestToWriteParam(plan, &staged.Store(), countName);
    staged.Set(methodName, method);
    composers.ComposeRequestToWriteParam(plan, &staged.Store(), methodName);
    return plan->requestCount - before;
}

FileWriteResult SaveFluidTable(const std::filesystem::path& file, const FluidGrid& grid, const std::string& densityTitle)
{
    GridRows rows{{"№", "t, °C", densityTitle}};
    // Writes all twenty points whatever the page's point count is.
    for (int r = 0; r < kFluidPoints; ++r)
        rows.push_back({std::to_string(r + 1), grid[r][0], grid[r][1]});
    return SaveGridFile(file, rows);
}

FluidFileRows LoadFluidTable(const std::filesystem::path& file)
{
    const std::optional<GridRows> rows = LoadGridFile(file);
    if (!rows)
        return {{}, "Cannot read file " + file.string() + "!"};
    std::vector<TableRow> points;
    // Row 0 is the header and is skipped unread, which is why the message below counts lines from
    // i + 1.
    for (std::size_t i = 1; i < rows->size(); ++i) {
        const GridRow& row = (*rows)[i];
        if (row.empty() || (row.size() == 1 && row[0].empty()))
            continue; // a blank line, such as after the last row
        if (row.size() < 3)
            return {{}, "Line " + std::to_string(i + 1) + " of file " + file.string() + " has fewer than 3 cells!"};
        // The number in the first cell is ignored: points are taken in file order, and cells past
        // the third are dropped.
        points.push_back({row[1], row[2]});
    }
    // Blank lines were skipped above and do not count towards the limit.
    if (points.empty() || points.size() > kFluidPoints)
        return {{}, "File " + file.string() + " holds " + std::to_string(points.size()) +
                        " points; a table holds 1 to " + std::to_string(kFluidPoints) + "!"};
    return {points, ""};
}
