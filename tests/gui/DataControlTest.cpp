// The binding engine on its own: a few VCL controls on a bare widget, found by
// name as the pages' controls are, bound over a small register map.
#include <QWidget>
#include <gtest/gtest.h>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "window/MainState.h"
#include "binding/TestMap.h"
#include "comm/RequestComposers.h"
#include "device/ParametersStorage.h"
#include "gui/GuiTestApp.h"
#include "lib/Exception.h"
#include "platform/FormatFloat.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ScrollBar.h"

namespace {

// Each menu holds two lists, Russian at index 0 and English at index 1. The lengths differ (five,
// two, three and two items), which lets the tests tell which list was used and go past the end of
// one.
const TMenuStrings kModes = {{"выкл", "вкл", "авто", "тест", "сервис"}, {"off", "on", "auto", "test", "service"}};
const TMenuStrings kShort = {{"нет", "да"}, {"no", "yes"}};
const TMenuStrings kUnitsA = {{"кг/ч", "т/ч", "г/с"}, {"kg/h", "t/h", "g/s"}};
const TMenuStrings kUnitsB = {{"л/ч", "м3/ч"}, {"l/h", "m3/h"}};

// Each test gets a fresh set: `map` says which names exist, `store` holds their values, and
// `table` ties names to the controls on `host`. Values go into the store first and reach the
// controls only when the table is told to put them there.
class DataControl : public GuiTest {
protected:
    DataControl()
    {
        // Set for each test, since the expected texts depend on both: labels take their words from
        // list 0, and numbers carry a comma.
        SelectedLanguage = 0;
        SetDecimalSeparator(',');
        for (const char* name : {"LabelMode", "CaptionMode", "LabelFlow", "Label2"})
            new TLabel(&host, name);
        new TComboBox(&host, "ComboMode");
        new TComboBox(&host, "ComboAssign");
        new TComboBox(&host, "ComboUnit");
        new TEdit(&host, "EditFlow");
        new TScrollBar(&host, "ScrollContrast");
        new TCheckBox(&host, "CheckBoxSwitch");
        // The range 0..63 is what a stored 100 is later clamped to.
        Scroll("ScrollContrast")->SetMin(0);
        Scroll("ScrollContrast")->SetMax(63);
    }
    // A missing name or another class is reported by name but does not stop the test, and null is
    // returned. Callers use the result at once, so ask only for controls made in the constructor,
    // with their own class.
    template <typename T>
    T* Find(const char* name)
    {
        auto* control = dynamic_cast<T*>(FindComponent(&host, name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    TLabel* Label(const char* name) { return Find<TLabel>(name); }
    TComboBox* Combo(const char* name) { return Find<TComboBox>(name); }
    TEdit* Edit(const char* name) { return Find<TEdit>(name); }
    TScrollBar* Scroll(const char* name) { return Find<TScrollBar>(name); }
    // Does no check of its own: an unknown name gives null without a failure.
    TControl* Control(const char* name) { return dynamic_cast<TControl*>(FindComponent(&host, name)); }

    // The fourth number is the register, such as 7 for "Assign" and 6 for "Unit". The order counts
    // too: "Locked", the one entry with the flag, opens a section holding "Key1" and "Key2", and
    // "Open" starts the next, so "Free" lies outside it.
    TestMap map{{
        {"Head", 5, 1, 1},  {"Mode", 0, 2, 2},      {"Flow", 3, 2, 3},   {"Contrast", 0, 2, 5},
        {"Unit", 0, 2, 6},  {"Assign", 0, 2, 7},    {"Locked", 5, 1, 8, true}, {"Key1", 0, 2, 9},
        {"Key2", 1, 2, 10}, {"Open", 5, 1, 12},     {"Free", 0, 2, 13},
    }};
    // The store and the table take the map's address, so the map has to be declared before them.
    TParametersStorage store{&map};
    TPmDataControl table{&map};
    QWidget host;
};

TEST_F(DataControl, PutsTheTextIntoEachControlByClass)
{
    table.AddControl("Mode", Control("ComboMode"), ctValue);
    table.AddControl("Mode", Control("LabelMode"), ctValue);
    table.AddControl("Mode", Control("CaptionMode"), ctCaption);
    table.SetMenu("Mode", &kModes);
    // The combo box needs its items before a value is put, as the value becomes an index into
    // them: 2 selects the third, "авто".
    table.FillComboBoxes(0);
    table.AddControl("Flow", Control("EditFlow"), ctValue);
    table.AddControl("Flow", Control("LabelFlow"), ctManualValue);
    table.AddControl("Contrast", Control("ScrollContrast"), ctValue);
    table.AddControl("Contrast", Control("CheckBoxSwitch"), ctValue);
    Label("CaptionMode")->SetCaption("Режим");

    store.SetUShortValue("Mode", 2);
    store.SetFloatValue("Flow", 0.1f);
    store.SetUShortValue("Contrast", 100);
    for (const char* name : {"Mode", "Flow", "Contrast"})
        table.PutValueToControls(&store, name, true);
    EXPECT_EQ(Combo("ComboMode")->ItemIndex(), 2);
    EXPECT_EQ(Label("LabelMode")->Caption(), "авто");
    EXPECT_EQ(Label("CaptionMode")->Caption(), "Режим"); // a caption never receives the value
    // No format was set for "Flow", so three decimals are shown: 0.1 gives "0,100" and, further
    // down, 2.5 gives "2,500".
    EXPECT_EQ(Edit("EditFlow")->Text(), "0,100");
    EXPECT_EQ(Label("LabelFlow")->Caption(), "0,100");
    EXPECT_EQ(Scroll("ScrollContrast")->Position(), 63); // clamped to the bar's range

    // A refresh (editors flag clear) changes labels only.
    store.SetUShortValue("Mode", 7);
    store.SetFloatValue("Flow", 2.5f);
    store.SetUShortValue("Contrast", 10);
    for (const char* name : {"Mode", "Flow", "Contrast"})
        table.PutValueToControls(&store, name, false);
    EXPECT_EQ(Combo("ComboMode")->ItemIndex(), 2);
    EXPECT_EQ(Edit("EditFlow")->Text(), "0,100");
    EXPECT_EQ(Scroll("ScrollContrast")->Position(), 63);
    EXPECT_EQ(Label("LabelMode")->Caption(), "7"); // a value past the menu shows its number
    EXPECT_EQ(Label("LabelFlow")->Caption(), "2,500");

    // A page read of a value past the menu leaves the combo box with no selection.
    table.PutValueToControls(&store, "Mode", true);
    EXPECT_EQ(Combo("ComboMode")->ItemIndex(), -1);
    EXPECT_EQ(Combo("ComboMode")->Text(), "");

    // Nothing for a null store, an unbound or an undefined name.
    table.PutValueToControls(nullptr, "Mode", true);
    table.AddControl("Ghost", Control("Label2"), ctValue);
    Label("Label2")->SetCaption("keep");
    store.SetUShortValue("Ghost", 5);
    table.PutValueToControls(&store, "Ghost", true);
    EXPECT_EQ(Label("Label2")->Caption(), "keep");
}

TEST_F(DataControl, BuildsRecordsAsTheOperationsSay)
{
    // The result tells whether the map defines the name, not whether a binding was added: it is
    // true again for the repeated control, and false for "Ghost", which still gets its record.
    EXPECT_TRUE(table.AddControl("Mode", Control("LabelMode"), ctValue));
    EXPECT_TRUE(table.AddControl("Mode", Control("LabelMode"), ctCaption));
    EXPECT_EQ(table.GetValueService("Mode")->controls.at(Control("LabelMode")), ctValue); // the first kind stays
    EXPECT_FALSE(table.AddControl("Ghost", Control("Label2"), ctValue)); // bound all the same
    EXPECT_NE(table.GetValueService("Ghost"), nullptr);

    // Static because the table keeps the address and lives longer than the test body.
    static const TAdaptableMenu adaptable("Assign", nullptr);
    table.SetMenu("Unit", &kModes);
    table.SetList("Unit", &kShort);
    table.SetAdaptableMenu("Unit", &adaptable);
    const ValueService* unit = table.GetValueService("Unit");
    // An adaptable menu and the fixed choices exclude each other: setting the first clears the
    // menu and the list, and setting a list afterwards clears the adaptable menu. `unit` sees each
    // change because the setters alter the record in place.
    EXPECT_EQ(unit->menu, nullptr);
    EXPECT_EQ(unit->list, nullptr);
    table.SetList("Unit", &kShort);
    EXPECT_EQ(unit->adaptableMenu, nullptr);
    EXPECT_EQ(unit->list, &kShort);

    table.SetOnUpdateValue("Nowhere", [](TObject*) {});
    EXPECT_EQ(table.GetValueService("Nowhere"), nullptr); // the hook setter creates no record
    EXPECT_EQ(table.GetFormat("Nowhere"), "");
    table.SetFormat("Flow", "0.00");
    EXPECT_EQ(table.GetFormat("Flow"), "0.00");

    // Removing from a name without a record throws, whereas removing a control that a known name
    // does not have is allowed. The record itself stays when its last control goes.
    EXPECT_THROW(table.RemoveControl("Nowhere", Control("Label2")), Exception);
    table.RemoveControl("Mode", Control("LabelMode"));
    table.RemoveControl("Mode", Control("LabelMode")); // absent: nothing
    EXPECT_TRUE(table.GetValueService("Mode")->controls.empty());

    // Menu lookups never give a missing list.
    table.SetMenu("Mode", &kModes);
    // The arguments are language and name. Only languages 0 and 1 exist; any other, or a name
    // without a menu, gives an empty list instead of an exception.
    EXPECT_EQ(table.GetMenuItems(1, "Mode").at(4), "service");
    EXPECT_TRUE(table.GetMenuItems(2, "Mode").empty());
    EXPECT_TRUE(table.GetMenuItems(-1, "Mode").empty());
    EXPECT_TRUE(table.GetMenuItems(0, "Flow").empty());
    EXPECT_TRUE(table.GetMenuItems(0, "Nowhere").empty());

    table.Clear();
    EXPECT_TRUE(table.Bindings().empty());
}

TEST_F(DataControl, FindsTheParameterOfAControl)
{
    // One label bound to three names: "Assign" (7), "Mode" (2) and the undefined "Alpha".
    table.AddControl("Mode", Control("Label2"), ctValue);
    table.AddControl("Assign", Control("Label2"), ctCaption);
    table.AddControl("Alpha", Control("Label2"), ctValue);
    EXPECT_EQ(table.GetBoundParamName(Control("Label2")), "Alpha"); // first in byte order
    // "Alpha" has no register and drops out here although it came first above; of the other two, 7
    // beats 2.
    EXPECT_EQ(table.GetParamNameByControl(Control("Label2")), "Assign"); // highest defined register
    // Both lookups answer an unbound control with an empty name, not with an error.
    EXPECT_EQ(table.GetParamNameByControl(Control("LabelMode")), "");
    EXPECT_EQ(table.GetBoundParamName(Control("LabelMode")), "");

    // A unit parameter's read brings its assignment along.
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    ComposerContext context{&map, nullptr, &store, nullptr, {}, {}};
    // Through this callback the composers learn which parameter selects the unit's list. It asks
    // the table at the moment of the call, so the bindings added after the composers were made are
    // still found.
    context.adaptableSelectorOf = [this](const std::string& name) { return AdaptableSelectorOf(table, name); };
    const RequestComposers composers(context);
    static const TAdaptableMenu adaptable("Assign", nullptr);
    table.AddControl("Unit", Control("ComboUnit"), ctValue);
    table.SetAdaptableMenu("Unit", &adaptable);
    // An unbound control gives false and leaves the plan empty, so the two requests counted below
    // come from the second call alone.
    EXPECT_FALSE(table.ComposeRequestToReadControl(composers, &plan, Control("LabelMode")));
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_TRUE(table.ComposeRequestToReadControl(composers, &plan, Control("ComboUnit")));
    ASSERT_EQ(plan.requestCount, 2);
    EXPECT_EQ(plan.address[0], 7); // "Assign" first
    EXPECT_EQ(plan.address[1], 6);
}

TEST_F(DataControl, ParamValueToGuiRunsTheHookAfterTheControls)
{
    std::vector<std::string> seen;
    table.AddControl("Mode", Control("LabelMode"), ctValue);
    table.SetOnUpdateValue("Mode", [&](TObject* sender) {
        EXPECT_EQ(sender, nullptr);
        // Reading the label inside the hook proves the order: "3" is there only if the control was
        // updated first. It is a number because "Mode" has no menu in this test.
        seen.push_back(Label("LabelMode")->Caption());
    });
    store.SetUShortValue("Mode", 3);
    table.ParamValueToGui(&store, "Mode", false);
    EXPECT_EQ(seen, std::vector<std::string>{"3"});

    // A name the map lacks changes no control, and its hook still runs.
    table.AddControl("Ghost", Control("Label2"), ctValue);
    int ghostCalls = 0;
    table.SetOnUpdateValue("Ghost", [&](TObject*) { ++ghostCalls; });
    Label("Label2")->SetCaption("keep");
    table.ParamValueToGui(&store, "Ghost", true);
    EXPECT_EQ(ghostCalls, 1);
    EXPECT_EQ(Label("Label2")->Caption(), "keep");

    // An empty name is an error, unlike a name the map lacks.
    EXPECT_THROW(table.ParamValueToGui(&store, "", true), Exception);
}

TEST_F(DataControl, FillsComboBoxesFromMenuElseList)
{
    table.AddControl("Mode", Control("ComboMode"), ctValue);
    table.SetMenu("Mode", &kModes);
    // A menu and a list can stand side by side in one record; the five items found below show that
    // the menu wins.
    table.SetList("Mode", &kShort);
    table.AddControl("Assign", Control("ComboAssign"), ctValue);
    table.SetList("Assign", &kShort);
    static const TAdaptableMenu adaptable("Assign", nullptr);
    table.AddControl("Unit", Control("ComboUnit"), ctValue);
    table.SetAdaptableMenu("Unit", &adaptable);
    // A marker that must survive, as FillComboBoxes passes over parameters with an adaptable menu.
    Combo("ComboUnit")->SetItems({"design"});

    table.FillComboBoxes(1);
    EXPECT_EQ(Combo("ComboMode")->Items(), kModes[1]);
    // The drop-down is made as long as the list, so all five modes show without scrolling.
    EXPECT_EQ(Combo("ComboMode")->maxVisibleItems(), 5);
    EXPECT_EQ(Combo("ComboAssign")->Items(), kShort[1]);
    EXPECT_EQ(Combo("ComboUnit")->Items(), std::vector<std::string>{"design"}); // its assignment fills it

    // An empty list or a language past the lists leaves items and selection alone.
    Combo("ComboMode")->SetItemIndex(3);
    table.FillComboBoxes(2);
    EXPECT_EQ(Combo("ComboMode")->Items(), kModes[1]);
    EXPECT_EQ(Combo("ComboMode")->ItemIndex(), 3);
    TDataControl::FillComboItems(Control("ComboMode"), {});
    EXPECT_EQ(Combo("ComboMode")->ItemIndex(), 3);
    TDataControl::FillComboItems(Control("LabelMode"), {"a"}); // no combo box: nothing
}

TEST_F(DataControl, AdaptableComboBoxFollowsItsAssignment)
{
    // The keys are item indexes of the assignment's combo box: 1 is "масса" and 2 is "объём".
    // Index 0 has no entry.
    const tMenuCollection units = {{1, &kUnitsA}, {2, &kUnitsB}};
    const TAdaptableMenu menu("Assign", &units);
    TComboBox* master = Combo("ComboAssign");
    TComboBox* unit = Combo("ComboUnit");
    master->SetItems({"не используется", "масса", "объём"});
    // Six items make index 5 valid now and too large for the three units that replace them.
    unit->SetItems({"a", "b", "c", "d", "e", "f"});
    int changes = 0;
    unit->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, unit);
        ++changes;
    };

    master->SetItemIndex(1);
    unit->SetItemIndex(5);
    // Index 5 does not exist among three items, so the selection falls back to 0 and OnChange runs
    // once. Setting the index from code did not call it, or the count would be higher.
    TDataControl::FillAdaptableComboBox(master, unit, &menu);
    EXPECT_EQ(unit->Items(), kUnitsA[0]);
    EXPECT_EQ(unit->ItemIndex(), 0);
    EXPECT_EQ(changes, 1);

    unit->SetItemIndex(1);
    master->SetItemIndex(2);
    // Index 1 also exists in the two-item list, so it is kept although the unit's text differs,
    // and OnChange stays silent.
    TDataControl::FillAdaptableComboBox(master, unit, &menu);
    EXPECT_EQ(unit->Items(), kUnitsB[0]);
    EXPECT_EQ(unit->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    // No list for "not used", nor for no selection: the unit keeps what it had.
    for (const int index : {0, -1}) {
        master->SetItemIndex(index);
        TDataControl::FillAdaptableComboBox(master, unit, &menu);
        EXPECT_EQ(unit->Items(), kUnitsB[0]);
        EXPECT_EQ(unit->ItemIndex(), 1);
    }
    EXPECT_EQ(changes, 1);
}

TEST_F(DataControl, HidesOnlyTheControlsOfUndefinedNamesThatFollowVisibility)
{
    host.show();
    // The undefined name is bound once in each of the four kinds: the plain two are hidden and
    // shown with it, while the manual two are left alone. "Mode" is the check that a defined name
    // keeps its control.
    table.AddControl("Ghost", Control("LabelMode"), ctValue);
    table.AddControl("Ghost", Control("CaptionMode"), ctCaption);
    table.AddControl("Ghost", Control("LabelFlow"), ctManualValue);
    table.AddControl("Ghost", Control("Label2"), ctManualCaption);
    table.AddControl("Mode", Control("ComboMode"), ctValue);
    table.HideUndefinedControls();
    EXPECT_FALSE(Control("LabelMode")->Visible());
    EXPECT_FALSE(Control("CaptionMode")->Visible());
    EXPECT_TRUE(Control("LabelFlow")->Visible());
    EXPECT_TRUE(Control("Label2")->Visible());
    EXPECT_TRUE(Control("ComboMode")->Visible());
    table.ShowUndefinedControls();
    EXPECT_TRUE(Control("LabelMode")->Visible());
    EXPECT_TRUE(Control("CaptionMode")->Visible());
}

TEST_F(DataControl, MarksEveryParameterOfAListedSection)
{
    table.AddControl("Key1", Control("Label2"), ctValue);
    // Protection goes by the map's sections, not by the bindings, so "Key2" gets a record although
    // no control was bound to it.
    table.MarkProtectedParams();
    EXPECT_TRUE(table.GetValueService("Key1")->isProtected);
    ASSERT_NE(table.GetValueService("Key2"), nullptr); // a record without controls
    EXPECT_TRUE(table.GetValueService("Key2")->isProtected);
    EXPECT_EQ(table.GetValueService("Free"), nullptr);
    EXPECT_EQ(table.GetValueService("Mode"), nullptr);
    // Two records, for "Key1" and "Key2": the section's own entry "Locked" gets none.
    EXPECT_EQ(table.Bindings().size(), 2u);
}

} // namespace
