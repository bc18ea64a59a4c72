// The wizard's binding table as data: per parameter its value control, its
// caption labels, and where its item texts or display format come from.
#include "app/MmiForm.h"

#include "comm/ProgramObjects.h"
#include "device/AdaptableMenu.h"
#include "lib/Exception.h"

namespace {

using M = TMenuTexts;
using MenuAccessor = const TMenuStrings& (TMenuTexts::*)() const;

// Walks a constant table to tie each parameter to its value control, captions and item texts, then
// connects the unit menus that depend on another choice. BindMmiControls fills a TDataControl from
// the rows. InitAdaptableMenuMmi reads the unit menus back out of such a table and puts them into
// two collections, which the five TAdaptableMenu objects here share. The order matters: the second
// function throws while the unit parameters are missing from the table. MmiAdaptableMenu hands the
// same five objects to the form, which refills its unit combos from them.
enum class Items { Menu, Adaptable, Format };

// One parameter's binding. The items field decides which of the later fields count: Menu reads
// menu and list, Adaptable reads adaptable, and Format reads none of them, so its rows stop after
// items.
struct BindingRow {
    const char* param;
    const char* control;
    // The list only points at its texts. The rows are aggregates initialised in place, so the
    // arrays behind the lists live as long as kRows; a constructor that took the list as a
    // parameter would leave it dangling.
    std::initializer_list<const char*> captions;
    Items items;
    // Called through the member pointer without a null check, so a row with Items::Menu must give
    // both menu and list.
    MenuAccessor menu = nullptr;
    MenuAccessor list = nullptr;
    // The default of -1 is outside the range MmiAdaptableMenu accepts and yields a null menu, so
    // an Adaptable row has to state its number.
    int adaptable = -1; // totalizer 1 to 4, 0 the cutoff
};

// clang-format off
const BindingRow kRows[] = {
    {"DevAddr", "LabelAdress", {"Label8", "Label9"}, Items::Format},
    {"BaudIndex", "LabelSpeed", {"Label13"}, Items::Menu, &M::GetBaudRateMenu, &M::GetBaudRateList},
    {"Parity", "LabelParity", {"Label18"}, Items::Menu, &M::GetParityMenu, &M::GetParityList},
    {"FloatByteOrder", "ComboFloatByteOrder", {"Label19", "Label5"}, Items::Menu, &M::GetFloatByteOrderMenu,
     &M::GetFloatByteOrderList},
    {"UnitMassFlow", "ComboMassFlow_Units", {"Label37", "Label14"}, Items::Menu, &M::GetMassFlowUnitsMenu,
     &M::GetMassFlowUnitsList},
    {"UnitVolumeFlow", "ComboVolumeFlow_Units", {"Label15", "Label38"}, Items::Menu, &M::GetVolumeFlowUnitsMenu,
     &M::GetVolumeFlowUnitsList},
    {"UnitDensity", "ComboDensity_Units", {"Label17", "Label44"}, Items::Menu, &M::GetDensityUnitsMenu,
     &M::GetDensityUnitsList},
    {"UnitTemperature", "ComboTemperature_Units", {"Label7", "Label45"}, Items::Menu, &M::GetTemperatureUnitsMenu,
     &M::GetTemperatureUnitsList},
    {"SumMode1", "ComboTotal1_Mode", {"Label34", "Label20"}, Items::Menu, &M::GetTotalizerModeMenu,
     &M::GetTotalizerModeList},
    {"SumMode2", "ComboTotal2_Mode", {}, Items::Menu, &M::GetTotalizerModeMenu, &M::GetTotalizerModeList},
    {"SumMode3", "ComboTotal3_Mode", {}, Items::Menu, &M::GetTotalizerModeMenu, &M::GetTotalizerModeList},
    {"SumMode4", "ComboTotal4_Mode", {}, Items::Menu, &M::GetTotalizerModeMenu, &M::GetTotalizerModeList},
    {"SumFailsafeMode", "ComboTotals_FailsafeMode", {"Label35"}, Items::Menu, &M::GetTotalFailsafeModeMenu,
     &M::GetTotalFailsafeModeList},
    {"SumState1", "ComboTotal1State", {"LabelTotalsState", "Label10"}, Items::Menu, &M::GetTotalStatusMenu,
     &M::GetTotalStatusList},
    {"SumState2", "ComboTotal2State", {}, Items::Menu, &M::GetTotalStatusMenu, &M::GetTotalStatusList},
    {"SumState3", "ComboTotal3State", {}, Items::Menu, &M::GetTotalStatusMenu, &M::GetTotalStatusList},
    {"SumState4", "ComboTotal4State", {}, Items::Menu, &M::GetTotalStatusMenu, &M::GetTotalStatusList},
    {"SumUnit1", "ComboTotal1_Units", {"Label6", "Label11"}, Items::Adaptable, nullptr, nullptr, 1},
    {"SumAssign1", "ComboTotal1_Assign", {"Label46"}, Items::Menu, &M::GetTotalAssignMenu, &M::GetTotalAssignList},
    {"SumReset1", "ComboTotal1_Zero", {"Label47", "Label21"}, Items::Menu, &M::GetNoYesMenu, &M::GetNoYesList},
    {"Sum1", "Label_Total1Val", {"Label1", "Label12"}, Items::Format},
    {"SumAssign2", "ComboTotal2_Assign", {"Label50"}, Items::Menu, &M::GetTotalAssignMenu, &M::GetTotalAssignList},
    {"SumUnit2", "ComboTotal2_Units", {"Label49", "Label33"}, Items::Adaptable, nullptr, nullptr, 2},
    {"SumReset2", "ComboTotal2_Zero", {"Label48", "Label31"}, Items::Menu, &M::GetNoYesMenu, &M::GetNoYesList},
    {"Sum2", "Label_Total2Val", {"Label2", "Label32"}, Items::Format},
    {"SumAssign3", "ComboTotal3_Assign", {"Label53"}, Items::Menu, &M::GetTotalAssignMenu, &M::GetTotalAssignList},
    {"SumUnit3", "ComboTotal3_Units", {"Label52", "Label41"}, Items::Adaptable, nullptr, nullptr, 3},
    {"SumReset3", "ComboTotal3_Zero", {"Label51"}, Items::Menu, &M::GetNoYesMenu, &M::GetNoYesList},
    {"Sum3", "Label_Total3Val", {"Label3", "Label40"}, Items::Format},
    {"SumAssign4", "ComboTotal4_Assign", {"Label60"}, Items::Menu, &M::GetTotalAssignMenu, &M::GetTotalAssignList},
    {"SumUnit4", "ComboTotal4_Units", {"Label55", "Label56"}, Items::Adaptable, nullptr, nullptr, 4},
    {"SumReset4", "ComboTotal4_Zero", {"Label54"}, Items::Menu, &M::GetNoYesMenu, &M::GetNoYesList},
    {"Sum4", "Label_Total4Val", {"Label4", "Label43"}, Items::Format},
    {"AssLowFlow_CutOff", "ComboFCutoff_Assign", {"Label22"}, Items::Menu, &M::GetLowFlowCutoffAssignMenu,
     &M::GetLowFlowCutoffAssignList},
    {"TimeShock", "EditFCutoff_Shock", {"Label25", "Label26"}, Items::Format},
    {"ValLowFlow_CutOff", "EditFCutoff_Level", {"Label36", "Label_MFCutoffLevel_text", "Label_VFCutoffLevel_text"},
     Items::Format},
    {"AssLowFlow_Unit", "ComboFCutoff_Units", {"Label23", "Label_MFCutoffUnit_text", "Label_VFCutoffUnit_text"},
     Items::Adaptable, nullptr, nullptr, 0},
    {"DensityCutoff", "EditDCutoff_Level", {"Label65", "Label57", "Label66"}, Items::Format},
    {"SlugFlow_Enable", "ComboSlugFlow_State", {"Label27"}, Items::Menu, &M::GetOffOnMenu, &M::GetOffOnList},
    {"SlugFlow_BreakTime", "EditSlugFlow_Time", {"Label30", "Label68", "Label64"}, Items::Format},
    {"SlugFlow_LoLimit", "EditSlugFlow_LowLevel", {"Label29", "Label70", "Label62"}, Items::Format},
    {"SlugFlow_HiLimit", "EditSlugFlow_HighLevel", {"Label28", "Label69", "Label63"}, Items::Format},
    {"FixPressureUnit", "ComboPressure_Units", {"Label16", "Label73"}, Items::Menu, &M::GetPressureUnitsMenu,
     &M::GetPressureUnitsList},
    {"PressCompensEnable", "Combo_PressCompEnable", {"Label61", "Label71"}, Items::Menu, &M::GetOffOnMenu,
     &M::GetOffOnList},
    {"FixedPressureInput", "EditExternPress", {"Label67", "Label72"}, Items::Format},
    {"UnitPressure", "ComboPressure_Units2", {}, Items::Menu, &M::GetPressureUnitsMenu, &M::GetPressureUnitsList},
};

// Bound without controls, only so that their unit menus can be found.
const std::pair<const char*, MenuAccessor> kMenuOnly[] = {
    {"UnitMass", &M::GetMassUnitsMenu},
    {"UnitVolume", &M::GetVolumeUnitsMenu},
    {"UnitCorrVolume", &M::GetCorrVolumeUnitsMenu},
    {"UnitCorrVolumeFlow", &M::GetCorrVolumeFlowUnitsMenu},
};
// clang-format on

tMenuCollection MmiTotalUnitsCollection;
// Separate from the totalizers' collection because its keys are turned into unit parameters by
// MmiCutoffUnitMenuParam, not by MmiTotalUnitMenuParam.
tMenuCollection MmiCutoffUnitsCollection;
// Totalizers 1 to 4, then the cutoff (index 0 in the rows above).
TAdaptableMenu MmiSumAssign1Menu{"SumAssign1", nullptr};
// Starts with no collection, like its siblings; InitAdaptableMenuMmi supplies it once the table
// holds the unit menus.
TAdaptableMenu MmiSumAssign2Menu{"SumAssign2", nullptr};
TAdaptableMenu MmiSumAssign3Menu{"SumAssign3", nullptr};
TAdaptableMenu MmiSumAssign4Menu{"SumAssign4", nullptr};
TAdaptableMenu MmiCutoffAssignMenu{"AssLowFlow_CutOff", nullptr};
// Here the cutoff comes first, unlike the declarations above, so that a totalizer's number is its
// index: 0 is the cutoff, 3 is MmiSumAssign3Menu. Reordering the entries would give combos the
// wrong units.
TAdaptableMenu* const kAdaptableMenus[] = {&MmiCutoffAssignMenu, &MmiSumAssign1Menu, &MmiSumAssign2Menu,
                                           &MmiSumAssign3Menu, &MmiSumAssign4Menu};

// The highest key, not a size: keys start at 1 and the loops include this value, so key 0 gets no
// entry.
constexpr unsigned kTotalAssignments = 7;
constexpr unsigned kCutoffAssignments = 3;

// Returns null both for a parameter the table does not know and for one bound without a menu. The
// collections then hold a null entry for that key.
const TMenuStrings* MenuOf(const TDataControl& table, const char* param)
{
    const ValueService* service = table.GetValueService(param);
    return service != nullptr ? service->menu : nullptr;
}

} // namespace

// The range check keeps the array access in bounds; -1 or 5 gives null, 0 to 4 an object that
// lives as long as the program.
const TAdaptableMenu* MmiAdaptableMenu(int totalizer)
{
    return totalizer >= 0 && totalizer <= 4 ? kAdaptableMenus[totalizer] : nullptr;
}

// Runs once over the rows and then over the menu-only parameters. The pm argument is the table the
// display formats are copied from and may be null.
void BindMmiControls(const TForm_MMI& form, TDataControl& table, const TDataControl* pm)
{
    const TMenuTexts& menus = Program().MenuTexts;
    for (const BindingRow& row : kRows) {
        auto* control = form.Find<TControl>(row.control);
        // A misspelt control name in a row ends the binding here. Rows before it are already in
        // the table by then.
        if (control == nullptr)
            throw Exception(std::string("No control ") + row.control + "; Function BindMmiControls");
        table.AddControl(row.param, control, ctManualValue);
        for (const char* caption : row.captions)
            table.AddControl(row.param, form.Find<TControl>(caption), ctManualCaption);
        switch (row.items) {
        case Items::Menu:
            // The accessor returns a reference into the program's menu texts and its address is
            // passed on, so those texts have to outlive the table.
            table.SetMenu(row.param, &(menus.*row.menu)());
            table.SetList(row.param, &(menus.*row.list)());
            break;
        case Items::Adaptable: table.SetAdaptableMenu(row.param, MmiAdaptableMenu(row.adaptable)); break;
        // Without a pm table no format is set, and the row has its controls only.
        case Items::Format:
            // The wizard shows values as the main window does.
            if (pm != nullptr)
                table.SetFormat(row.param, pm->GetFormat(row.param));
            break;
        }
    }
    // InitAdaptableMenuMmi needs these four units as well as the mass and volume flow units, which
    // have rows of their own.
    for (const auto& [param, menu] : kMenuOnly)
        table.SetMenu(param, &(menus.*menu)());
}

void InitAdaptableMenuMmi(const TDataControl& table)
{
    // All six are checked before a collection is touched, so a failed call leaves the earlier
    // entries as they were.
    for (const char* unit :
         {"UnitMass", "UnitVolume", "UnitCorrVolume", "UnitMassFlow", "UnitVolumeFlow", "UnitCorrVolumeFlow"})
        if (table.GetValueService(unit) == nullptr)
            throw Exception("Parameters are not determined; Function InitAdaptableMenuMmi()");
    // The menus live in the program's menu texts, whose members stay where
    // they are, so entries of an earlier run stay valid; each run sets them anew.
    for (unsigned key = 1; key <= kTotalAssignments; ++key)
        MmiTotalUnitsCollection[key] = MenuOf(table, MmiTotalUnitMenuParam(key));
    for (unsigned key = 1; key <= kCutoffAssignments; ++key)
        MmiCutoffUnitsCollection[key] = MenuOf(table, MmiCutoffUnitMenuParam(key));
    // Starts at 1 because index 0 is the cutoff menu, which gets its own collection below. The
    // four totalizers share one, as a given assignment offers the same units in each.
    for (int totalizer = 1; totalizer <= 4; ++totalizer)
        kAdaptableMenus[totalizer]->SetCollection(&MmiTotalUnitsCollection);
    MmiCutoffAssignMenu.SetCollection(&MmiCutoffUnitsCollection);
}
