/*
 * Holds the fixed tables of an 18-page wizard and answers lookups on them. Page numbers index the
 * page table directly and also form string ids, while the control table ties parameters to pages.
 * The list of written parameters is filtered from the control table, so a change there alters what
 * is written and in which order. Unknown names, assignments and items yield "Error", null or
 * false, whereas an unknown totalizer number throws. The tables are constant, so the spans,
 * references and pointers handed out stay valid for the program's life.
 */
#include "services/MmiWizardData.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "lib/Exception.h"

namespace {

using K = MmiControlKind;

// clang-format off
constexpr MmiControl kControls[] = {
    {1, "DevAddr", "LabelAdress", K::ValueLabel},
    {1, "BaudIndex", "LabelSpeed", K::ValueLabel},
    {1, "Parity", "LabelParity", K::ValueLabel},
    {2, "FloatByteOrder", "ComboFloatByteOrder", K::Combo},
    {3, "UnitMassFlow", "ComboMassFlow_Units", K::Combo},
    {3, "UnitVolumeFlow", "ComboVolumeFlow_Units", K::Combo},
    {4, "UnitDensity", "ComboDensity_Units", K::Combo},
    {4, "UnitTemperature", "ComboTemperature_Units", K::Combo},
    {5, "SumMode1", "ComboTotal1_Mode", K::Combo},
    {5, "SumMode2", "ComboTotal2_Mode", K::Combo},
    {5, "SumMode3", "ComboTotal3_Mode", K::Combo},
    {5, "SumMode4", "ComboTotal4_Mode", K::Combo},
    {6, "SumFailsafeMode", "ComboTotals_FailsafeMode", K::Combo},
    {7, "SumState1", "ComboTotal1State", K::Combo},
    {7, "SumState2", "ComboTotal2State", K::Combo},
    {7, "SumState3", "ComboTotal3State", K::Combo},
    {7, "SumState4", "ComboTotal4State", K::Combo},
    {8, "SumUnit1", "ComboTotal1_Units", K::Combo},
    {8, "SumAssign1", "ComboTotal1_Assign", K::Combo},
    {8, "SumReset1", "ComboTotal1_Zero", K::Combo},
    {8, "Sum1", "Label_Total1Val", K::ValueLabel},
    {9, "SumAssign2", "ComboTotal2_Assign", K::Combo},
    {9, "SumUnit2", "ComboTotal2_Units", K::Combo},
    {9, "SumReset2", "ComboTotal2_Zero", K::Combo},
    {9, "Sum2", "Label_Total2Val", K::ValueLabel},
    {10, "SumAssign3", "ComboTotal3_Assign", K::Combo},
    {10, "SumUnit3", "ComboTotal3_Units", K::Combo},
    {10, "SumReset3", "ComboTotal3_Zero", K::Combo},
    {10, "Sum3", "Label_Total3Val", K::ValueLabel},
    {11, "SumAssign4", "ComboTotal4_Assign", K::Combo},
    {11, "SumUnit4", "ComboTotal4_Units", K::Combo},
    {11, "SumReset4", "ComboTotal4_Zero", K::Combo},
    {11, "Sum4", "Label_Total4Val", K::ValueLabel},
    {12, "AssLowFlow_CutOff", "ComboFCutoff_Assign", K::Combo},
    {12, "TimeShock", "EditFCutoff_Shock", K::Edit},
    {12, "ValLowFlow_CutOff", "EditFCutoff_Level", K::Edit},
    {12, "AssLowFlow_Unit", "ComboFCutoff_Units", K::Combo},
    {13, "DensityCutoff", "EditDCutoff_Level", K::Edit},
    {14, "SlugFlow_Enable", "ComboSlugFlow_State", K::Combo},
    {14, "SlugFlow_BreakTime", "EditSlugFlow_Time", K::Edit},
    {14, "SlugFlow_LoLimit", "EditSlugFlow_LowLevel", K::Edit},
    {14, "SlugFlow_HiLimit", "EditSlugFlow_HighLevel", K::Edit},
    {15, "FixPressureUnit", "ComboPressure_Units", K::Combo},
    {15, "PressCompensEnable", "Combo_PressCompEnable", K::Combo},
    {15, "FixedPressureInput", "EditExternPress", K::Edit},
    {15, "UnitPressure", "ComboPressure_Units2", K::Combo},
};

// The position is the page number, 0 to 17, so entries cannot be reordered on their own: entry 3
// is "UnitsFlowsPage" with title 283. The title ids run as 280 + page, which keeps the subtitle
// ids 20 above them.
constexpr MmiPage kPages[] = {
    {"IntroPage", 280}, {"ModbusPage", 281}, {"FloatPage", 282}, {"UnitsFlowsPage", 283},
    {"UnitsOtherPage", 284}, {"FlowModePage", 285}, {"FailsafeModePage", 286}, {"TotalsStatePage", 287},
    {"Total1Page", 288}, {"Total2Page", 289}, {"Total3Page", 290}, {"Total4Page", 291},
    {"FlowCutoffPage", 292}, {"DensityCutoffPage", 293}, {"SlugFlowPage", 294}, {"PressCompensPage", 295},
    {"ResultPage", 296}, {"FinalPage", 297},
};

struct NamesRow {
    // The search key. It is unique in the table, while `mmiName` is not: "FlowDirection" stands in
    // four rows.
    const char* param;
    const char* mmiName;
    const char* ru;
    const char* en;
};

// One row for each of the 39 written parameters. The order differs from the control table in
// places, for instance "SumAssign1" before "SumUnit1", which does no harm because rows are found
// by name. A written parameter without a row here would show "Error" as its label and name in the
// result table.
constexpr NamesRow kNames[] = {
    {"FloatByteOrder", "FloatingPointByteOrder", "Порядок байт", "Float byte order"},
    {"UnitMassFlow", "MassFlowUnit", "Мас.расход", "Mass flow"},
    {"UnitVolumeFlow", "VolumeFlowUnit", "Об.расход", "Volume flow"},
    {"UnitDensity", "DensityUnit", "Плотность", "Density"},
    {"UnitTemperature", "TemperatureUnit", "Температура", "Temperature"},
    {"SumMode1", "FlowDirection", "Сумматор 1", "Totalizer 1"},
    {"SumMode2", "FlowDirection", "Сумматор 2", "Totalizer 2"},
    {"SumMode3", "FlowDirection", "Сумматор 3", "Totalizer 3"},
    {"SumMode4", "FlowDirection", "Сумматор 4", "Totalizer 4"},
    {"SumFailsafeMode", "---", "Режим", "State"},
    {"SumState1", "StartStopTotals", "Сумматор 1", "Totalizer 1"},
    {"SumState2", "StartStopTotals", "Сумматор 2", "Totalizer 2"},
    {"SumState3", "---", "Сумматор 3", "Totalizer 3"},
    {"SumState4", "---", "Сумматор 4", "Totalizer 4"},
    {"SumAssign1", "---", "Назначение", "Assign"},
    {"SumUnit1", "MassUnit", "Единицы", "Units"},
    {"SumReset1", "ResetMassTotal", "Сброс", "Reset"},
    {"SumAssign2", "---", "Назначение", "Assign"},
    {"SumUnit2", "VolumeUnit", "Единицы", "Units"},
    {"SumReset2", "ResetVolumeTotal", "Сброс", "Reset"},
    {"SumAssign3", "---", "Назначение", "Assign"},
    {"SumUnit3", "MassUnit", "Единицы", "Units"},
    {"SumReset3", "---", "Сброс", "Reset"},
    {"SumAssign4", "---", "Назначение", "Assign"},
    {"SumUnit4", "VolumeUnit", "Единицы", "Units"},
    {"SumReset4", "---", "Сброс", "Reset"},
    {"AssLowFlow_CutOff", "---", "Назначение", "Assign"},
    {"AssLowFlow_Unit", "MassFlowUnit", "Единицы", "Units"},
    {"ValLowFlow_CutOff", "MassFlowCutoff", "Уровень", "Value"},
    {"TimeShock", "---", "Шок-таймер", "Time shock"},
    {"DensityCutoff", "CutoffForDensity", "Уровень", "Level"},
    {"SlugFlow_Enable", "---", "Состояние", "State"},
    {"SlugFlow_HiLimit", "SlugFlowHighLimit", "Верх.уровень", "High level"},
    {"SlugFlow_LoLimit", "SlugFlowLowLimit", "Ниж.уровень", "Low level"},
    {"SlugFlow_BreakTime", "SlugFlowDuration", "Время", "Time"},
    {"PressCompensEnable", "EnablePressCompens", "Разрешение", "Enabled"},
    {"FixPressureUnit", "PressureUnit", "Единицы ввода", "Input units"},
    {"UnitPressure", "PressureUnit", "Единицы диспл.", "Display units"},
    {"FixedPressureInput", "ExternalPressureValue", "Значение", "Value"},
};

// Assignment value -> unit parameter; index 0 ("not used") has none.
constexpr const char* kTotalUnitMenus[] = {nullptr, "UnitMass", "UnitVolume", "UnitCorrVolume",
                                           "UnitMass", "UnitMass", "UnitVolume", "UnitVolume"};
// Shorter than the totalizers' table, so an assignment of 4 or more has no menu here. The two are
// not interchangeable: 1 means "UnitMassFlow" here and "UnitMass" there.
constexpr const char* kCutoffUnitMenus[] = {nullptr, "UnitMassFlow", "UnitVolumeFlow", "UnitCorrVolumeFlow"};

// Up to three refused item indexes of one combo box, counted from 0.
struct RefusedItems {
    const char* control;
    std::array<int, 3> indexes; // -1 pads
};
// Keyed by control name, not by parameter. A control gets one row at most, since the search stops
// at the first match.
constexpr RefusedItems kRefused[] = {
    {"ComboMassFlow_Units", {6, -1, -1}},    // t/s
    {"ComboFloatByteOrder", {6, -1, -1}},    // shares the mass-flow box's handlers; its list has four items
    {"ComboVolumeFlow_Units", {0, 1, 2}},    // cm3/s, cm3/min, cm3/h
    {"ComboFCutoff_Assign", {0, 3, -1}},     // not used, corrected volume flow
};

// Ordered by totalizer number, as MmiTotalizerOf takes the entry at number - 1.
constexpr MmiTotalizer kTotalizers[] = {
    {"SumAssign1", "SumUnit1", "SumReset1", "Sum1", "SumOverFlow1"},
    {"SumAssign2", "SumUnit2", "SumReset2", "Sum2", "SumOverFlow2"},
    {"SumAssign3", "SumUnit3", "SumReset3", "Sum3", "SumOverFlow3"},
    {"SumAssign4", "SumUnit4", "SumReset4", "Sum4", "SumOverFlow4"},
};
// clang-format on

constexpr int kStageWord = 253;  // "Этап "
constexpr int kStageOf = 254;    // " из "
// Both offsets are added to the page number: page 3 has subtitle 303 and result heading 323. The
// headings of the written pages 2 to 15 are thus ids 322 to 335.
constexpr int kSubtitleOffset = 300;
constexpr int kHeadingOffset = 320;

// Compares text and goes through the rows in turn. An empty or unknown name ends in null, which
// the callers must test before using the row.
const NamesRow* FindNames(const std::string& param)
{
    const auto it = std::find_if(std::begin(kNames), std::end(kNames),
                                 [&](const NamesRow& row) { return param == row.param; });
    return it == std::end(kNames) ? nullptr : it;
}

// N comes from the table itself, so a table can grow with no change here. The index is unsigned,
// so a negative number converted to it becomes huge and gives null as well.
template <std::size_t N>
const char* Lookup(const char* const (&table)[N], unsigned index)
{
    return index < N ? table[index] : nullptr;
}

// 39 is the number of combo and edit entries on pages 2 to 15 and has to follow the control table.
// With one entry more, at() throws std::out_of_range; with one fewer, the last name stays null.
std::array<const char*, 39> WrittenParams()
{
    std::array<const char*, 39> names{};
    std::size_t n = 0;
    // Table order is kept, so "FloatByteOrder" of page 2 comes first and "UnitPressure" of page 15
    // last. Labels such as "Sum1" are only shown, so they are left out.
    for (const MmiControl& c : kControls)
        if (c.kind != MmiControlKind::ValueLabel && c.page >= kMmiFirstWrittenPage && c.page <= kMmiLastWrittenPage)
            names.at(n++) = c.param;
    return names;
}

} // namespace

std::span<const MmiControl> MmiControls() { return kControls; }
std::span<const MmiPage> MmiPages() { return kPages; }

std::string MmiPageTitle(int page, std::string (*text)(int id))
{
    // `page` must be 0 to 17, as it indexes the table directly.
    const std::string title = text(kPages[page].titleText);
    // Pages 0 and 17 get the bare title, while the result page, 16, still counts as the last
    // stage. Page 3 gives "Этап 3 из 16. " followed by string 283.
    if (page < 1 || page > kMmiStageCount)
        return title;
    return text(kStageWord) + std::to_string(page) + text(kStageOf) + std::to_string(kMmiStageCount) + ". " + title;
}

int MmiSubtitleText(int page) { return kSubtitleOffset + page; }
int MmiResultHeadingText(int page) { return kHeadingOffset + page; }

std::span<const char* const> MmiWrittenParams()
{
    // Built on the first call and kept, so the returned span does not dangle and later calls make
    // no new pass over the controls.
    static const std::array<const char*, 39> names = WrittenParams();
    return names;
}

std::string MmiRegisterName(const std::string& param)
{
    const NamesRow* row = FindNames(param);
    // "---" comes from a row that was found and is a normal answer; "Error" means that there is no
    // row.
    return row != nullptr ? row->mmiName : "Error";
}

std::string MmiParamLabel(const std::string& param, int language)
{
    const NamesRow* row = FindNames(param);
    // The null test comes first, so an unknown name gives "Error" in either language and `row` is
    // not dereferenced.
    return row == nullptr ? "Error" : language == 1 ? row->en : row->ru;
}

// Assignments 1, 4 and 5 share "UnitMass", and 2, 6 and 7 share "UnitVolume"; 0 and anything from
// 8 up give null.
const char* MmiTotalUnitMenuParam(unsigned assignment) { return Lookup(kTotalUnitMenus, assignment); }
const char* MmiCutoffUnitMenuParam(unsigned assignment) { return Lookup(kCutoffUnitMenus, assignment); }

bool IsMmiItemRefused(const std::string& control, int index)
{
    // The test `index >= 0` is there because of the padding: -1 would otherwise match a pad and
    // count as refused. "ComboMassFlow_Units" refuses 6 but neither 5 nor -1, and a control
    // without a row refuses nothing.
    for (const RefusedItems& r : kRefused)
        if (control == r.control)
            return std::find(r.indexes.begin(), r.indexes.end(), index) != r.indexes.end() && index >= 0;
    return false;
}

const MmiTotalizer& MmiTotalizerOf(int number)
{
    // Numbers count from 1 and the table from 0: totalizer 4 is entry 3, while 0 and 5 throw
    // before the table is touched.
    if (number < 1 || number > 4)
        throw Exception("No totalizer " + std::to_string(number));
    return kTotalizers[number - 1];
}
