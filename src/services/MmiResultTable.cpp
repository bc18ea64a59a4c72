/*
 * Builds the rows of a result table, fills in their texts and works out the header widths. The old
 * values must be filled before the new ones, because the changed flag comes from comparing the two
 * texts.
 */
#include "services/MmiResultTable.h"

#include "services/MmiWizardData.h"

std::vector<MmiResultRow> BuildMmiResultRows(const TParametersDescription& pm,
                                             const std::function<std::string(int id)>& text, int language)
{
    std::vector<MmiResultRow> rows;
    for (int page = kMmiFirstWrittenPage; page <= kMmiLastWrittenPage; ++page) {
        // The heading is added even if the map defines none of the page's parameters.
        rows.push_back({text(MmiResultHeadingText(page)), "", "", "", "", false});
        for (const MmiControl& c : MmiControls())
            if (c.page == page && c.kind != MmiControlKind::ValueLabel && pm.IsParamDefined(c.param))
                rows.push_back({MmiParamLabel(c.param, language), c.param, MmiRegisterName(c.param), "", "", false});
    }
    return rows;
}

void FillMmiOldValues(std::vector<MmiResultRow>& rows, const MmiValueText& deviceText)
{
    for (MmiResultRow& row : rows)
        if (!row.IsHeading())
            row.oldValue = deviceText(row.name);
}

void FillMmiNewValues(std::vector<MmiResultRow>& rows, const MmiValueText& wizardText)
{
    for (MmiResultRow& row : rows) {
        if (row.IsHeading())
            continue;
        row.newValue = wizardText(row.name);
        // Computed anew on each call, so a value set back to its old text loses the mark.
        row.changed = row.newValue != row.oldValue;
    }
}

std::array<int, 6> MmiLowerHeaderWidths(const std::array<int, 6>& columns)
{
    constexpr std::array<int, 6> extra{2, 1, 1, 1, 1, 18};
    std::array<int, 6> widths{};
    for (std::size_t i = 0; i < widths.size(); ++i)
        widths[i] = columns[i] + extra[i];
    return widths;
}

std::array<int, 3> MmiUpperHeaderWidths(const std::array<int, 6>& columns)
{
    const std::array<int, 6> lower = MmiLowerHeaderWidths(columns);
    // The default columns give lower widths 112, 111, 115, 71, 71 and 85, hence 338, 142 and 85
    // here.
    return {lower[0] + lower[1] + lower[2], lower[3] + lower[4], lower[5]};
}
