// The dependent-control rules on the real window: its bound sheets, its two
// binding tables and its value store, with the description sets of the
// simulator's set 10.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <set>

#include "app/AccessGate.h"
#include "app/AdaptableMenus.h"
#include "app/BindingTables.h"
#include "app/VisibilityRules.h"
#include "gui/MainWindowFixture.h"
#include "app/DataControl.h"
#include "device/ParamTableSet.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Label.h"

namespace {
class VisibilityRulesTest : public MainWindowTest {
protected:
    void StartOnSet10()
    {
        Start();
        objects->PmParamsDescription.LoadDescription(10);
        objects->DspParamsDescription.LoadDescription(7);
        objects->MenuTexts.LoadDescription(10);
        RebindTables(Main(), true);
    }
    TComboBox* Combo(const char* name) { return Main().Sheets.As<TComboBox>(name); }
    bool Shown(const char* name) { return Main().Sheets.Require(name)->Visible(); }
    void ExpectShown(std::initializer_list<const char*> names, bool shown)
    {
        for (const char* name : names)
            EXPECT_EQ(Shown(name), shown) << name;
    }
    // What a user's pick does: the item, then the combo box's own handler.
    void Pick(const char* combo, int index)
    {
        Combo(combo)->SetItemIndex(index);
        Fire(Combo(combo)->OnChange, Combo(combo));
    }
    // What a page fill does: the item, then the handler with no sender and
    // the fill flag set.
    void Fill(const char* combo, int index)
    {
        FillingControlsScope filling;
        Combo(combo)->SetItemIndex(index);
        Main().RunOwnChangeHandler(Combo(combo));
    }
};

TEST_F(VisibilityRulesTest, TheTableHoldsOneRuleForEachMasterOfTheWindow)
{
    Start();
    int stages = 0, allSiblings = 0, fixedLists = 0, unitPairs = 0, chained = 0;
    std::set<std::string> masters;
    for (const VisibilityRule& rule : VisibilityRuleTable()) {
        masters.insert(rule.master);
        EXPECT_NE(Combo(rule.master), nullptr) << rule.master;
        EXPECT_EQ(std::string(rule.handler), std::string(rule.master) + "Change");
        stages += rule.stageCount;
        const bool siblings = rule.stages[0].names[0] == nullptr;
        (siblings ? allSiblings : fixedLists) += 1;
        unitPairs += *rule.unitCombo ? 1 : 0;
        chained += *rule.chained ? 1 : 0;
        if (*rule.unitCombo) {
            EXPECT_NE(Combo(rule.unitCombo), nullptr) << rule.unitCombo;
        }
    }
    EXPECT_EQ(masters.size(), 28u);
    EXPECT_EQ(stages, 36);
    EXPECT_EQ(allSiblings, 21);
    EXPECT_EQ(fixedLists, 7);
    EXPECT_EQ(unitPairs, 15);
    EXPECT_EQ(chained, 3);
    // The other 80 combo boxes of the bound pages mark themselves modified.
    int shared = 0;
    for (const auto& [name, control] : Main().Sheets.All())
        if (auto* combo = dynamic_cast<TComboBox*>(control); combo && !VisibilityRuleOf(name)) {
            ++shared;
            FillingControlsScope none;
            EXPECT_FALSE(Main().RunOwnChangeHandler(combo)) << name;
        }
    EXPECT_EQ(shared, 80);
}

TEST_F(VisibilityRulesTest, DisplayFieldShowsItsUnitOnlyForFlowsInPercent)
{
    StartOnSet10();
    for (int index : {14, 15, 16}) {
        Fill("ComboF1_Assign", index);
        for (const char* name : {"ComboF1_Unit", "LabelF1_Unit", "EditF1_V100", "LabelF1_V100", "ComboF1_Format"})
            EXPECT_TRUE(Shown(name)) << name << " at " << index;
    }
    for (int index : {2, 0, -1}) {
        Fill("ComboF1_Assign", index);
        for (const char* name : {"ComboF1_Unit", "LabelF1_Unit", "EditF1_V100", "LabelF1_V100"})
            EXPECT_FALSE(Shown(name)) << name << " at " << index;
        EXPECT_TRUE(Shown("ComboF1_Format")) << index;
    }
    // The unit list follows the chosen quantity.
    Fill("ComboF1_Assign", 14);
    EXPECT_EQ(Combo("ComboF1_Unit")->Items(), MenuItems(&objects->MenuTexts.GetMassFlowUnitsMenu(), 0));
}

TEST_F(VisibilityRulesTest, OutputTypeRulesNestAndTheInnerRuleSeesItsMasterHidden)
{
    StartOnSet10();
    Fill("ComboPFSp_SimMode", 0);
    Fill("ComboPFS1_Mode", 1);
    ExpectShown({"LabelPFSp_FrequencyH", "ComboPFSp_SimMode"}, true);
    ExpectShown({"LabelPFSp_CounterH", "EditPFSp_CountDownH", "LabelPFSf_FrequencyH"}, false);

    Fill("ComboPFS1_Mode", 2);
    ExpectShown({"LabelPFSf_FrequencyH", "EditPFSf_SimFreqH"}, true);
    ExpectShown({"LabelPFSp_FrequencyH", "ComboPFSp_SimMode", "LabelPFSp_CounterH", "EditPFSp_CountDownH"}, false);
    // The fill re-runs every master of the page: the hidden one changes nothing.
    Fill("ComboPFSp_SimMode", 2);
    ExpectShown({"LabelPFSp_CounterH"}, false);

    Fill("ComboPFS1_Mode", 1); // chains to the simulation mode, now 2
    ExpectShown({"LabelPFSp_CounterH", "EditPFSp_CountDownH"}, true);
}

TEST_F(VisibilityRulesTest, FrequencyOutputChainsToItsFailsafeMode)
{
    StartOnSet10();
    Fill("ComboPFSf_FailsafeMode", 3);
    Fill("ComboPFSf_Assign", 0);
    ExpectShown({"ComboPFSf_FailsafeMode", "EditPFSf_FailValueH"}, false);
    Fill("ComboPFSf_Assign", 1);
    ExpectShown({"ComboPFSf_FailsafeMode", "EditPFSf_FailValueH"}, true);
    Pick("ComboPFSf_FailsafeMode", 1);
    EXPECT_FALSE(Shown("EditPFSf_FailValueH"));
    Fill("ComboPFSf_Assign", 2);
    EXPECT_FALSE(Shown("EditPFSf_FailValueH"));
}

TEST_F(VisibilityRulesTest, StatusOutputFollowsTheStoredTotalizerAssignments)
{
    StartOnSet10();
    objects->PmParamsStorage.SetUShortValue("SumAssign1", 0);
    Fill("ComboPFSs_Assign", 12);
    EXPECT_FALSE(Shown("ComboPFSs_Unit"));
    EXPECT_FALSE(Shown("EditPFSs_OnValueH"));

    objects->PmParamsStorage.SetUShortValue("SumAssign1", 1);
    {
        FillingControlsScope filling;
        Combo("ComboSumAssign1")->SetItemIndex(1);
    }
    Fill("ComboPFSs_Assign", 12);
    EXPECT_TRUE(Shown("ComboPFSs_Unit"));
    EXPECT_TRUE(Shown("EditPFSs_OnValueH"));
    EXPECT_EQ(Combo("ComboPFSs_Unit")->Items(), MenuItems(&objects->MenuTexts.GetMassUnitsMenu(), 0));
    for (int index = 0; index <= 11; ++index) {
        Fill("ComboPFSs_Assign", index);
        EXPECT_EQ(Shown("EditPFSs_OnValueH"), index >= 6) << index;
    }
    // The totalizers' hidden labels are the rule's exceptions.
    EXPECT_FALSE(Shown("LabelSumAssign1_1"));
}

TEST_F(VisibilityRulesTest, FillingMarksNothingAndAUserPickMarksOnlyThePickedMaster)
{
    StartOnSet10();
    Fill("ComboCUR_Assign", 1);
    EXPECT_EQ(Combo("ComboCUR_Assign")->Tag, 0);
    EXPECT_FALSE(Main().ButtonSave->Enabled());

    {
        FillingControlsScope filling;
        Combo("ComboCUR_Unit")->SetItemIndex(Combo("ComboCUR_Unit")->ItemCount() - 1);
    }
    // A quantity with fewer units moves the unit's selection, but the program
    // moved it: a save must not write a unit the user never chose.
    int fewer = -1;
    for (int index = 1; index < Combo("ComboCUR_Assign")->ItemCount() && fewer < 0; ++index) {
        const TMenuStrings* units = AdaptableMenuOf("CUR_Assign")->GetMenu(static_cast<unsigned>(index));
        if (units && MenuItems(units, 0).size() < static_cast<std::size_t>(Combo("ComboCUR_Unit")->ItemCount()))
            fewer = index;
    }
    ASSERT_GE(fewer, 0);
    Pick("ComboCUR_Assign", fewer);
    EXPECT_EQ(Combo("ComboCUR_Assign")->Tag, 1);
    EXPECT_EQ(Combo("ComboCUR_Unit")->Tag, 0);
    EXPECT_EQ(Combo("ComboCUR_Unit")->ItemIndex(), 0);
    EXPECT_TRUE(Main().ButtonSave->Enabled());
    EXPECT_TRUE(Main().ButtonCancel->Enabled());
    EXPECT_TRUE(Main().Label128->Enabled());

    // A chained rule's master follows the pick without becoming an edit.
    const struct {
        const char* picked;
        int index;
        const char* chained;
    } chains[] = {
        {"ComboPFS1_Mode", 1, "ComboPFSp_SimMode"},
        {"ComboPFSf_Assign", 1, "ComboPFSf_FailsafeMode"},
        {"ComboFSf_Assign", 1, "ComboFSf_FailsafeMode"},
    };
    for (const auto& chain : chains) {
        Fill(chain.picked, 0);
        Fill(chain.chained, 0);
        Pick(chain.picked, chain.index);
        EXPECT_EQ(Combo(chain.picked)->Tag, 1) << chain.picked;
        EXPECT_EQ(Combo(chain.chained)->Tag, 0) << chain.chained;
    }
    // Picked by the user, the chained master is an edit like any other.
    Pick("ComboPFSp_SimMode", 2);
    EXPECT_EQ(Combo("ComboPFSp_SimMode")->Tag, 1);
}

TEST_F(VisibilityRulesTest, MastersWithoutAParameterOfTheDeviceRuleNothing)
{
    StartOnSet10();
    Fill("ComboF1_Assign", 14);
    TComboBox* master = Combo("ComboF1_Assign");
    PmDataControl->RemoveControl("F1_Assign", master);
    Fill("ComboF1_Assign", 2);
    EXPECT_TRUE(Shown("ComboF1_Unit"));
    // Bound to a name the device lacks: hidden anyway, and no error either.
    PmDataControl->AddControl("F9_Assign", master, ctValue);
    EXPECT_NO_THROW(Fill("ComboF1_Assign", 2));
    EXPECT_TRUE(Shown("ComboF1_Unit"));
    EXPECT_TRUE(Shown("ComboF1_Format"));
}

TEST_F(VisibilityRulesTest, DependentsTheDeviceLacksStayHiddenAtEveryIndex)
{
    Start();
    // Every map, as a device configuration gives it: the old map's hiding
    // undone, the new one's applied.
    for (unsigned key = 1; key <= 10; ++key) {
        PmDataControl->ShowUndefinedControls();
        objects->PmParamsDescription.LoadDescription(key);
        PmDataControl->HideUndefinedControls();
        for (const VisibilityRule& rule : VisibilityRuleTable()) {
            TComboBox* master = Combo(rule.master);
            if (!master->Visible())
                continue;
            for (int index = -1; index < 20; ++index) {
                Fill(rule.master, index);
                for (const auto& [name, binding] : PmDataControl->Bindings()) {
                    if (objects->PmParamsDescription.IsParamDefined(name))
                        continue;
                    for (const auto& [control, type] : binding.controls)
                        if (control->Parent() == master->Parent() && FollowsVisibility(type)) {
                            EXPECT_FALSE(control->Visible()) << name << " under " << rule.master << ", set " << key;
                        }
                }
            }
        }
    }
    // The maps keep their pages consistent; a control of a name this map
    // lacks, put into a master's box, shows the rule's side of it.
    TControl* box = Combo("ComboF1_Assign")->Parent();
    auto* stray = new TLabel(box->AsWidget(), "LabelStray");
    PmDataControl->AddControl("F1_NotInThisMap", stray, ctValue);
    PmDataControl->HideUndefinedControls();
    for (int index : {-1, 2, 14, 15, 16}) {
        Fill("ComboF1_Assign", index);
        EXPECT_FALSE(stray->Visible()) << index;
    }
    EXPECT_TRUE(Shown("ComboF1_Unit"));
}

TEST_F(VisibilityRulesTest, AccessGatedControlsStayHiddenWhateverShowsThemBefore)
{
    Start();
    auto gatedHidden = [&] {
        for (const char* name : kLevelOneControls)
            if (Shown(name))
                return std::string(name);
        return Shown(kNotAtLevelThree) ? std::string(kNotAtLevelThree) : std::string();
    };
    ASSERT_EQ(kBuildAccessLevel, 3);
    for (unsigned key = 1; key <= 10; ++key) {
        objects->PmParamsDescription.LoadDescription(key);
        PmDataControl->ShowUndefinedControls();
        EXPECT_EQ(gatedHidden(), "") << "set " << key;
        PmDataControl->HideUndefinedControls();
        EXPECT_EQ(gatedHidden(), "") << "set " << key;
    }
    // A rule's run has the gate last too, even over a control it showed itself.
    for (const char* name : kLevelOneControls)
        Main().Sheets.Require(name)->SetVisible(true);
    Pick("ComboF1_Assign", 14);
    EXPECT_EQ(gatedHidden(), "");
}

// What the access gate keeps from a level on the pages, no other road writes
// at that level: the register page and the register dump write only what
// IsParamWritable allows, over every built-in set.
TEST_F(VisibilityRulesTest, WhatTheGateKeepsFromALevelNoOtherRoadWrites)
{
    StartOnSet10();
    const auto paramOf = [&](const char* control) {
        return PmDataControl->GetParamNameByControl(Main().Sheets.Require(control));
    };
    std::set<std::string> levelOne;
    for (const char* name : kLevelOneControls)
        if (const std::string param = paramOf(name); !param.empty())
            levelOne.insert(param);
    EXPECT_EQ(levelOne, (std::set<std::string>{"AssignParamFixed", "ParamFixed"}));
    std::set<std::string> notAtThree{"FactoryZeroPoint"}; // what "Сохранить как заводской" writes
    for (const char* name : kReadOnlyAtLevelThree)
        notAtThree.insert(paramOf(name));
    EXPECT_EQ(notAtThree.size(), 1u);
    for (unsigned key = 1; key <= kPmSetCount; ++key) {
        objects->PmParamsDescription.LoadDescription(key);
        for (const std::string& name : levelOne) {
            if (const tParam* param = objects->PmParamsDescription.GetParamByName(name)) {
                EXPECT_FALSE(IsParamWritable(*param, 2)) << name << " set " << key;
                EXPECT_FALSE(IsParamWritable(*param, 3)) << name << " set " << key;
            }
        }
        for (const std::string& name : notAtThree) {
            if (const tParam* param = objects->PmParamsDescription.GetParamByName(name)) {
                EXPECT_FALSE(IsParamWritable(*param, 3)) << name << " set " << key;
            }
        }
    }
}

// A group box whose every parameter the connected firmware lacks is hidden
// with them (set 7 has no screensaver), and shown again for a firmware that
// has them. A box hides nothing that would still act: no button, editor or
// switch of its own stands in it. Each box holds one module's parameters, so
// the two tables never decide one box between them.
TEST_F(VisibilityRulesTest, AGroupBoxHidesOnlyWithEveryParameterItHolds)
{
    Start();
    auto& sheets = Main().Sheets;
    const auto hiddenBoxes = [&] {
        std::vector<std::string> hidden;
        for (const auto& [name, control] : sheets.All()) {
            auto* box = dynamic_cast<TGroupBox*>(control);
            if (box == nullptr || box->Visible() || std::find(kLevelOneControls.begin(), kLevelOneControls.end(),
                                                              name) != kLevelOneControls.end())
                continue;
            hidden.push_back(name);
            for (int i = 0; i < box->ControlCount(); ++i) {
                TControl* child = box->Controls(i);
                EXPECT_TRUE(!child->Visible() || dynamic_cast<TLabel*>(child) != nullptr)
                    << name << " hides " << child->Name();
            }
        }
        return hidden;
    };
    for (const auto& [name, control] : sheets.All()) {
        auto* box = dynamic_cast<TGroupBox*>(control);
        for (int i = 0; box != nullptr && i < box->ControlCount(); ++i) {
            const bool pm = !PmDataControl->GetParamNameByControl(box->Controls(i)).empty();
            const bool mm = !MmDataControl->GetParamNameByControl(box->Controls(i)).empty();
            EXPECT_FALSE(pm && mm) << name;
            for (int k = 0; k < i && (pm || mm); ++k) {
                EXPECT_FALSE(pm && !MmDataControl->GetParamNameByControl(box->Controls(k)).empty()) << name;
                EXPECT_FALSE(mm && !PmDataControl->GetParamNameByControl(box->Controls(k)).empty()) << name;
            }
        }
    }
    // As a connect does: what the last firmware hid shows, the new one hides.
    const auto load = [&](unsigned pmKey, unsigned mmKey) {
        PmDataControl->ShowUndefinedControls();
        MmDataControl->ShowUndefinedControls();
        objects->PmParamsDescription.LoadDescription(pmKey);
        objects->DspParamsDescription.LoadDescription(mmKey);
        PmDataControl->HideUndefinedControls();
        MmDataControl->HideUndefinedControls();
    };
    for (unsigned key = 1; key <= kPmSetCount; ++key) {
        SCOPED_TRACE("processor-module set " + std::to_string(key));
        load(key, kDspSetCount);
        const auto hidden = hiddenBoxes();
        const bool screensaver = objects->PmParamsDescription.IsParamDefined("Screensaver_Enabled");
        EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "GroupBox105"), screensaver ? 0 : 1);
        EXPECT_EQ(key <= 7, !screensaver); // from 4.1.10 down
    }
    for (unsigned key = 1; key <= kDspSetCount; ++key) {
        SCOPED_TRACE("measuring-module set " + std::to_string(key));
        load(kPmSetCount, key);
        hiddenBoxes();
    }
    load(7, kDspSetCount);
    load(10, kDspSetCount);
    EXPECT_TRUE(sheets.Require("GroupBox105")->Visible()); // shown again for the firmware that has it
    EXPECT_TRUE(sheets.Require("ComboScreensaverEnabled")->Visible());
}

TEST_F(VisibilityRulesTest, ScreenshotsBeforeAndAfterAMasterChange)
{
    StartOnSet10();
    const char* dir = std::getenv("KANTRELO_SHOTS_DIR");
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageFreq1"));
    Fill("ComboPFSf_FailsafeMode", 3);
    Fill("ComboPFSf_Assign", 0);
    QApplication::processEvents();
    if (dir)
        Main().PageControl1->grab().save(QString("%1/rule-before.png").arg(dir));
    Pick("ComboPFSf_Assign", 1);
    QApplication::processEvents();
    if (dir)
        Main().PageControl1->grab().save(QString("%1/rule-after.png").arg(dir));
    EXPECT_TRUE(Shown("EditPFSf_FailValueH"));
}
} // namespace
