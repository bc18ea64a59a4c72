/*
 * Converts the cells of the two coefficient sets into raw values and composes their writes, and
 * reads coefficient files into cell texts. A write converts all marked cells into one list before
 * it stages the first of them, so a refused cell leaves store and plan as they were. A loaded file
 * gives only texts, which pass through the cell conversion when the page is written.
 */
#include "window/model/GfmPoly.h"

#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "window/model/GridFiles.h"
#include "services/TableParams.h"
#include "platform/FormatFloat.h"

namespace {

constexpr int kEditLimit = 100000000;
constexpr const char* kFunction = "UpdatePageGfm";

} // namespace

std::string GfmRowName(bool gasFactor, int i) { return (gasFactor ? "GvfPoly" : "FlowPoly") + std::to_string(i); }

tRawValue ParseGfmCell(const std::string& text)
{
    // Tested before the number conversion, because the NaN pattern must go out bit for bit and has
    // no place in a range check.
    if (IsNanText(text))
        return kNanPattern;
    return tRawValue::FromFloat(CellValue(text, -kEditLimit, kEditLimit, false));
}

unsigned ComposeGfmWrite(const GfmCells* gasFactor, const GfmCells* flow, const RequestComposers& composers,
                         CommunicationPlan* plan, StagedStoreValues& staged)
{
    const TParametersDescription& map = *staged.Store().GetDescription();
    // Both sets are looked up even if only one is marked, so a map must hold all 32 parameters for
    // either write.
    const auto gasParams = WalkParams(map, "GFM_GvfPoly0", kGfmCoefficients, kFunction);
    const auto flowParams = WalkParams(map, "GFM_FlowPoly0", kGfmCoefficients, kFunction);
    std::vector<std::pair<const tParam*, tRawValue>> values;
    for (const auto& [cells, params] : {std::pair{gasFactor, &gasParams}, std::pair{flow, &flowParams}})
        if (cells != nullptr)
            for (int i = 0; i < kGfmCoefficients; ++i)
                values.emplace_back((*params)[i], ParseGfmCell((*cells)[i]));
    for (const auto& [param, value] : values) {
        staged.Set(param->name, value);
        composers.ComposeRequestToWriteParam(plan, &staged.Store(), param->name);
    }
    return static_cast<unsigned>(values.size());
}

GfmFileValues LoadGfmFile(const std::filesystem::path& file)
{
    const std::optional<GridRows> rows = LoadGridFile(file);
    if (!rows)
        return {{}, "Cannot read file " + file.string() + "!"};
    std::vector<std::string> cells;
    // Ends at the sixteenth coefficient, so lines after it are not examined and cannot cause a
    // refusal.
    for (std::size_t line = 0; line < rows->size() && cells.size() < kGfmCoefficients; ++line) {
        const GridRow& row = (*rows)[line];
        // An empty line parses as one empty cell. A line such as ";5" has two cells, so it is not
        // skipped and its empty first field goes to the number test.
        if (row.empty() || (row.size() == 1 && row[0].empty()))
            continue;
        std::string text = row[0];
        NormalizeDecimalSeparator(text);
        double value = 0;
        if (!TryStrToFloat(text, value))
            return {{}, "Line " + std::to_string(line + 1) + " of file " + file.string() + ": '" + row[0] +
                            "' is not a number!"};
        // Rounds to eight significant digits, so a longer number in the file does not keep its
        // full precision.
        cells.push_back(FormatFloat("0.0000000E+00", value));
    }
    if (cells.empty())
        return {{}, "File " + file.string() + " holds no coefficient!"};
    return {cells, ""};
}
