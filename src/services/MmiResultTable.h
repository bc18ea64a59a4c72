#pragma once
// The MMI wizard's result table: a grey heading row per written page and a
// row per written parameter with its label, its names in both maps, the value
// read when the wizard opened, the value to be written and whether the two
// differ as texts (53 rows with the built-in maps).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "device/ParametersDescription.h"

inline constexpr std::array<int, 6> kMmiResultColumnWidths{110, 110, 114, 70, 70, 67};

struct MmiResultRow {
    std::string label; // the page's heading on a heading row
    std::string name;  // empty on a heading row
    std::string mmiName;
    std::string oldValue;
    std::string newValue;
    bool changed = false; // shown as "Изменен" with a check mark

    bool IsHeading() const { return name.empty(); }
};

// The value's text in the table: the parameter's short list text, a total with
// its overflow counter (flags 6 of the binding table's value texts).
using MmiValueText = std::function<std::string(const std::string& name)>;

// The rows with their names; parameters the map lacks get no row.
std::vector<MmiResultRow> BuildMmiResultRows(const TParametersDescription& pm,
                                             const std::function<std::string(int id)>& text, int language);
// Once per run, right after the initial read.
void FillMmiOldValues(std::vector<MmiResultRow>& rows, const MmiValueText& deviceText);
// On every entry into the result page.
void FillMmiNewValues(std::vector<MmiResultRow>& rows, const MmiValueText& wizardText);

// Widths of the lower header's sections (one per column, the last covering the
// scroll bar) and of the upper one's three (parameter, value, changed).
// `columns`: the grid's widths, when the window gives the columns more room.
std::array<int, 6> MmiLowerHeaderWidths(const std::array<int, 6>& columns = kMmiResultColumnWidths);
std::array<int, 3> MmiUpperHeaderWidths(const std::array<int, 6>& columns = kMmiResultColumnWidths);
