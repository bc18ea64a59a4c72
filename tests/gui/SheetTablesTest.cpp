/*
 * Checks that the sheet tables, the controls made from them and the code that looks those controls
 * up by name agree with one another. The tests start the main window through the fixture, then
 * reach its controls through Main().Sheets, by name alone or by name and class. Two of them bind
 * the parameters into recording tables, which keep what was bound to which name, so the wiring can
 * be counted and compared. The language test needs the language module copied before Start and
 * then switches the language by the menu. Exact totals stand beside the lists, so an entry lost or
 * added shows up as a wrong count.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/BindPmControls.h"
#include "app/SheetLayout.h"
#include "gui/MainWindowFixture.h"
#include "gui/RecordingBindingTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"

namespace {
using SheetTables = MainWindowTest;

// The sheet a bound control's page read reaches it on: its group box must sit
// directly on the sheet. Null when the chain is any other.
TTabSheet* SheetOf(TControl* control)
{
    // A dynamic_cast of a null pointer gives null, so a control without a parent ends up as null
    // here, just like one whose parent is no group box.
    auto* box = dynamic_cast<TGroupBox*>(control->Parent());
    return box ? dynamic_cast<TTabSheet*>(box->Parent()) : nullptr;
}

// Gathers the names from both lists of tables into one set. Duplicates collapse there, so a size
// equal to the sum of the two lists proves that no sheet is named twice, within a list or across
// them.
std::set<std::string> BoundSheetNames()
{
    std::set<std::string> names;
    for (auto tables : {PmSheetTables(), MmSheetTables()})
        for (const SheetTable& table : tables)
            names.insert(table.sheet);
    return names;
}

// Ties three things together: the tables are in page order, their sheets are distinct, and each
// control that gets bound lies in a group box on one of those sheets, under the main page control.
TEST_F(SheetTables, FortyFourSheetsInPageOrderAndEveryBoundControlInAGroupBoxOnOne)
{
    Start();
    // The two sizes are asserted first because the distinct count further down, 40 + 4 = 44, only
    // means something when both hold.
    ASSERT_EQ(PmSheetTables().size(), 40u);
    ASSERT_EQ(MmSheetTables().size(), 4u);
    // Neighbours are compared with a strict less-than, so a repeated sheet fails as well as one
    // out of order. Starting at 1 keeps i - 1 in range.
    for (std::size_t i = 1; i < PmSheetTables().size(); ++i)
        EXPECT_LT(PageIndexOf(PmSheetTables()[i - 1].sheet), PageIndexOf(PmSheetTables()[i].sheet));
    const std::set<std::string> sheets = BoundSheetNames();
    ASSERT_EQ(sheets.size(), 44u);

    // The recorders stand where the binding functions expect a binding table. They keep the
    // controls of each parameter by name, and that is what the walk below goes through.
    RecordingBindingTable pm(&objects->PmParamsDescription), mm(&objects->DspParamsDescription);
    // An empty handler fills the four hook arguments. This test looks only at where controls sit,
    // so what a hook would do has no bearing on it.
    auto hook = [](TObject*) {};
    BindPmControlsTo(pm, {Main().Sheets, objects->MenuTexts, objects->FunctionsVersions, objects->PmParamsDescription,
                          hook, hook, hook, hook});
    BindMmControlsTo(mm, Main().Sheets, objects->MenuTexts);
    // Counts control entries, not parameters: a parameter bound to three controls adds three.
    int walked = 0;
    for (const RecordingBindingTable* table : {&pm, &mm})
        for (const auto& [name, record] : table->records)
            for (const auto& [control, type] : record.controls) {
                // The sheet has to be asserted non-null before its name is read. The message gives
                // parameter and control, since the sheet itself can't be named when the chain is
                // broken.
                TTabSheet* sheet = SheetOf(control);
                ASSERT_NE(sheet, nullptr) << name << " " << control->Name();
                EXPECT_EQ(sheets.count(sheet->Name()), 1u) << control->Name();
                EXPECT_EQ(sheet->PageControl(), Main().PageControl1);
                ++walked;
            }
    // The measuring module's share is 35 parameters with 3 controls each, 105 in all; the other
    // 890 come from the first table. Without the total, a binding function that recorded nothing
    // would pass the walk unnoticed.
    EXPECT_EQ(walked, 890 + 105);
    // Every control a table made is one the form knows by name.
    for (const auto& [name, control] : Main().Sheets.All())
        EXPECT_EQ(FindComponent(&Main(), name), control) << name;
}

// Pins the measuring module's table from two sides: what gets bound, by the recorder's counters,
// and what the user reads, by the captions of the labels and group boxes.
TEST_F(SheetTables, MeasuringModuleTableHoldsItsFiguresAndCaptions)
{
    Start();
    RecordingBindingTable table(&objects->DspParamsDescription);
    BindMmControlsTo(table, Main().Sheets, objects->MenuTexts);
    EXPECT_EQ(table.records.size(), 35u);
    // 35 records with 3 controls each make 105 calls, so no control is added twice or by a call
    // outside the records.
    EXPECT_EQ(table.addCalls, 105);
    EXPECT_EQ(table.menuCalls, 1);
    // Compares addresses: the menu has to be the very list held by MenuTexts, and an equal copy
    // would fail.
    EXPECT_EQ(table.records.at("DriveMode").menu, &objects->MenuTexts.GetDriveModeList());
    // One sum stands for five checks, as this table is meant to use plain controls and a single
    // menu only.
    EXPECT_EQ(table.formatCalls + table.listCalls + table.adaptableCalls + table.hookCalls + table.markCalls, 0);

    std::map<std::string, int> perSheet;
    for (const auto& [name, record] : table.records) {
        // The size is asserted before begin() is dereferenced. Only the first of the three
        // controls decides which sheet the parameter is counted on.
        ASSERT_EQ(record.controls.size(), 3u) << name;
        ++perSheet[SheetOf(record.controls.begin()->first)->Name()];
    }
    // The figures add up to the 35 records: 13 + 2 + 11 + 9. Comparing whole maps also fails on a
    // sheet that isn't listed.
    EXPECT_EQ(perSheet, (std::map<std::string, int>{
                            {"PageLimits", 13}, {"PageDSP", 2}, {"PageDspDriveConfig", 11}, {"PageDspFilter", 9}}));

    // One caption for each of the 35 parameters, in blocks of 13, 2, 11 and 9 like the sheet
    // counts above. The texts are written out here rather than taken from the tables, so a changed
    // caption in the tables fails.
    const std::pair<const char*, const char*> captions[] = {
        {"Label101", "R0"}, {"Label99", "MinCode_TC"}, {"Label121", "MaxCode_TC"}, {"Label103", "MinCode_Robr"},
        {"Label127", "MaxCode_Robr"}, {"Label112", "MinCode_3w"}, {"Label129", "MaxCode_3w"},
        {"Label119", "MinCode_Diod"}, {"Label131", "MaxCode_Diod"}, {"Label139", "MinCode_Oru"},
        {"Label143", "MaxCode_Oru"}, {"Label141", "MinCode_Diag"}, {"Label244", "MaxCode_Diag"},
        {"Label136", "Серийный номер"}, {"Label137", "Дата производства"}, {"Label435", "Режим возбуждения"},
        {"Label442", "Начальная частота возбуждения, Гц"}, {"Label434", "Мин частота возбуждения, Гц"},
        {"Label439", "Макс частота возбуждения, Гц"}, {"Label431", "Уставка амплитуды возбуждения"},
        {"Label432", "Параметр амп. регулятора Kp"}, {"Label433", "Параметр амп. регулятора A3"},
        {"Label436", "Параметр регулятора фазы FeedbackErrorDeltaMax"},
        {"Label438", "Параметр регулятора фазы FeedbackErrorKi"},
        {"Label440", "Параметр регулятора фазы FeedbackErrorMax"},
        {"Label443", "Частота возбуждения в режиме симуляции, Гц"},
        {"Label455", "Длина 1-го звена фильтра [1..85]"}, {"Label457", "Длина 2-го звена фильтра [1..85]"},
        {"Label459", "Длина 3-го звена фильтра [1..85]"}, {"Label437", "Длина 4-го звена фильтра [1..85]"},
        {"Label441", "Длина 5-го звена фильтра [1..85]"}, {"Label447", "Длина 6-го звена фильтра [1..51]"},
        {"Label449", "Время на запуск сенсора, с"}, {"Label451", "Постоянное смещение задержки XY, мкс"},
        {"LabelHardwareDelayText", "Аппаратная задержка"},
    };
    for (const auto& [name, text] : captions)
        EXPECT_EQ(Main().Sheets.As<TLabel>(name)->Caption(), text) << name;
    const std::pair<const char*, const char*> boxes[] = {{"GroupBox27", "Предельные значения кодов АЦП"},
                                                         {"GroupBox25", "DSP"},
                                                         {"GroupBox46", "Конфигурация возбуждения"},
                                                         {"DspFilterBox", "Конфигурация фильтрации"}};
    for (const auto& [name, text] : boxes)
        EXPECT_EQ(Main().Sheets.As<TGroupBox>(name)->Caption(), text) << name;
    // 35 captions and 4 boxes. The sum guards the two lists themselves: an entry dropped from
    // either would otherwise just go unchecked.
    EXPECT_EQ(std::size(captions) + std::size(boxes), 39u);
}

// The controls that the poll cycle refreshes on each page, as later parts read them.
const std::pair<const char*, std::vector<const char*>> kAutoRefresh[] = {
    {"PageMainVars",
     {"LabelMassFlow", "LabelVolumeFlow", "LabelDensity", "LabelTemperature", "LabelRefDensity", "LabelCorrVolumeFlow"}},
    {"PageErrors",
     {"LabelErr", "Label293", "CheckBoxMicroSwitch3", "CheckBoxMicroSwitch2", "CheckBoxMicroSwitch1", "LabelAllErrLink",
      "LabelTimeOutErrLink"}},
    {"PageTotal1", {"LabelSum1", "LabelSumUnit11"}},
    {"PageTotal2", {"LabelSum2", "LabelSumUnit21"}},
    {"PageTotal3", {"LabelSum3", "LabelSumUnit31"}},
    {"PageTotal4", {"LabelSum4", "LabelSumUnit41"}},
    {"PageOut1",
     {"LabelPFSp_FrequencyH", "LabelPFSf_FrequencyH", "LabelPFSs_Status", "LabelPFSp_CountDownH", "LabelPFSp_CounterH"}},
    {"PageOut2", {"LabelFSf_FrequencyH", "LabelFSs_Status"}},
    {"PageOut3", {"LabelDOs_Status"}},
    {"PageSetup0", {"LabelProgress", "LabelZeroPointH", "ZpAdjustStatusLbl", "LabelZeroPointAdjust"}},
    {"PageCurOut", {"LabelCUR_CurrentH", "LabelCUR_TempH_2"}},
    {"PageCurCal", {"LabelCUR_TempH", "LabelCUR_CurrentH_2", "LabelCUR_DacCodeH"}},
    {"PageInput1", {"LabelDI1_Status"}},
    {"PageInput2", {"LabelDI2_Status"}},
    {"PageConcentration",
     {"TargetMassFlowLbl", "CarrierMassFlowLbl", "TargetVolFlowLbl", "CarrierVolFlowLbl", "TargetDensLbl",
      "CarrierDensLbl", "TargetMassConcLbl", "CarrierMassConcLbl", "TargetVolConcLbl", "CarrierVolConcLbl",
      "ConcUnitMFLbl", "ConcUnitVFLbl", "ConcUnitDensLbl"}},
    {"PageRS485", {"LabelWriteProtection"}},
};

// Controls are looked up by string, so a renamed one would still compile. This test turns such a
// rename, a move to another page or a change of class into a failure that names the control.
TEST_F(SheetTables, NamesOtherPartsRelyOnExistWhereTheyExpectThem)
{
    Start();
    const SheetControls& sheets = Main().Sheets;
    std::size_t listed = 0;
    for (const auto& [page, controls] : kAutoRefresh)
        for (const char* name : controls) {
            // A missing control stops the test here, because the next check goes through the
            // pointer.
            TControl* control = sheets.Find(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(SheetOf(control)->Name(), page) << name;
            ++listed;
        }
    EXPECT_EQ(std::size(kAutoRefresh), 16u);
    // The sum of the 16 lists above, for example 6 for PageMainVars, 7 for PageErrors and 13 for
    // PageConcentration. A control added to a list needs this figure raised.
    EXPECT_EQ(listed, 54u);

    // Capability controls, the masters and unit combos of the visibility rules,
    // the access-gated controls: by class.
    const char* labels[] = {"Label336", "Label337", "Label333", "LabelCUR_Hidden_DD_4", "LabelCUR_Hidden_MM_4",
                            "LabelCUR_Hidden_YY_4", "Label124", "Label296", "Label295", "LabelCUR_Hidden_DD_3",
                            "LabelCUR_Hidden_MM_3", "LabelCUR_Hidden_YY_3", "LabelContrastPosition", "Label59",
                            "Label61", "LabelSumOverFlow1H"};
    // Asking for the class as well as the name matters: a control that kept its name but became an
    // edit would satisfy a lookup by name alone.
    for (const char* name : labels)
        EXPECT_NE(sheets.As<TLabel>(name), nullptr) << name;
    const char* edits[] = {"EditCUR_Hidden_DD_3", "EditCUR_Hidden_MM_3", "EditCUR_Hidden_YY_3", "EditCUR_Hidden_SN",
                           "EditCUR_Hidden_SN_3", "EditParamFixedH", "EditPFSp_CountDownH", "EdTarget_a0",
                           "EdCarrier_t0"};
    for (const char* name : edits)
        EXPECT_NE(sheets.As<TEdit>(name), nullptr) << name;
    const char* combos[] = {"ComboF1_Assign", "ComboF1Mix_Assign", "ComboF2_Assign", "ComboF2Mix_Assign",
                            "ComboF1_Unit", "ComboF1Mix_Unit", "ComboF2_Unit", "ComboF2Mix_Unit", "ComboSumAssign1",
                            "ComboSumAssign4", "ComboSumUnit1", "ComboSumUnit4", "ComboPFSp_Assign", "ComboPFSf_Assign",
                            "ComboPFSf_Unit", "ComboPFSs_Assign", "ComboPFSs_Unit", "ComboPFS1_Mode",
                            "ComboPFSp_SimMode", "ComboFS2_Mode", "ComboFSf_Assign", "ComboFSf_Unit",
                            "ComboPFSf_FailsafeMode", "ComboFSf_FailsafeMode", "ComboFSs_Assign", "ComboFSs_Unit",
                            "ComboDOs_Assign", "ComboDOs_Unit", "ComboCUR_Assign", "ComboCUR_Unit",
                            "ComboAssLowFlow_CutOff", "ComboAssLowFlow_Unit", "ComboModeRefDensity",
                            "ComboConcentrationEnable", "ComboTargetApproxMethod", "ComboCarrierApproxMethod",
                            "SlugFlowEnableBox", "DriveModeCmb", "CommProtocolCombo", "ComboAssignParamFixed"};
    // Some names in this list don't begin with Combo, such as SlugFlowEnableBox and DriveModeCmb.
    // The class asked for decides what belongs here, not the spelling.
    for (const char* name : combos)
        EXPECT_NE(sheets.As<TComboBox>(name), nullptr) << name;
    for (const char* name : {"CheckBoxMicroSwitch1", "CheckBoxMicroSwitch2", "CheckBoxMicroSwitch3"})
        EXPECT_NE(sheets.As<TCheckBox>(name), nullptr) << name;
    for (const char* name : {"ButtonMMI", "SaveFactoryZeroPointBtn", "btnMmWizard", "DelayOnAmpDepGetterBtn"})
        EXPECT_NE(sheets.As<TButton>(name), nullptr) << name;
    // The names are built from the number, LabelCUR_Hidden_SN_2 up to LabelCUR_Hidden_SN_9, so
    // eight labels have to be there.
    for (int i = 2; i <= 9; ++i)
        EXPECT_NE(sheets.As<TLabel>("LabelCUR_Hidden_SN_" + std::to_string(i)), nullptr) << i;

    // At the build's access level 3 every gated control stays hidden.
    for (const char* name : {"Label59", "ComboAssignParamFixed", "LabelAssignParamFixed", "Label61", "EditParamFixedH",
                             "LabelParamFixedH", "btnMmWizard", "DelayOnAmpDepGetterBtn", "SaveFactoryZeroPointBtn"})
        EXPECT_FALSE(sheets.Find(name)->Visible()) << name;
    // Being hidden and being disabled are separate states. This button has to be both, and the
    // loop above covers only the first.
    EXPECT_FALSE(sheets.Find("SaveFactoryZeroPointBtn")->Enabled());
}

// Texts a page shows: captions of labels, boxes, buttons and check boxes.
std::vector<std::pair<std::string, std::string>> SheetTexts(const SheetControls& sheets)
{
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [name, control] : sheets.All()) {
        // Stays empty for a control that is none of the four classes. Such a control is still
        // listed, and its empty text passes the search for Cyrillic letters, so texts held
        // elsewhere, such as combo box items, aren't covered.
        std::string text;
        if (auto* label = dynamic_cast<TLabel*>(control))
            text = label->Caption();
        else if (auto* box = dynamic_cast<TGroupBox*>(control))
            text = box->Caption();
        else if (auto* button = dynamic_cast<TButton*>(control))
            text = button->Caption();
        else if (auto* check = dynamic_cast<TCheckBox*>(control))
            text = check->Caption();
        texts.emplace_back(name, text);
    }
    return texts;
}

// Goes from Russian to English and back in one running window, so it shows that captions already
// made are replaced, not just that a fresh start picks the right language.
TEST_F(SheetTables, CaptionsFollowTheLanguageFromOneSource)
{
    CopyLanguageModule();
    Start();
    const SheetControls& sheets = Main().Sheets;
    // The expected text comes from PmParamShortName, where 0 asks for Russian and 1 for English.
    // Label and parameter name must therefore agree even when the wording changes.
    EXPECT_EQ(sheets.As<TLabel>("Label155")->Caption(), PmParamShortName("F1_Assign", 0));
    EXPECT_EQ(sheets.As<TLabel>("Label144")->Caption(), PmParamShortName("MassFlow", 0));
    EXPECT_EQ(sheets.As<TLabel>("Label293")->Caption(), "Адрес ошибки данных:");
    EXPECT_EQ(sheets.As<TButton>("ButtonMMI")->Caption(), "Мастер конфигурации MMI...");
    // Every caption and group box of the tables has a text.
    for (auto tables : {PmSheetTables(), MmSheetTables()})
        for (const SheetTable& table : tables)
            for (const SheetLine& line : table.lines) {
                // A line with a group set is a group box and is checked as one. Any other line is
                // read through its caption pointer, which therefore must not be null; an empty
                // caption means there is no label to check.
                if (line.group) {
                    EXPECT_FALSE(sheets.As<TGroupBox>(line.group)->Caption().empty()) << line.group;
                } else if (*line.caption) {
                    EXPECT_FALSE(sheets.As<TLabel>(line.caption)->Caption().empty()) << line.caption;
                }
            }

    Main().MenuEnglish->Click();
    EXPECT_EQ(sheets.As<TLabel>("Label155")->Caption(), PmParamShortName("F1_Assign", 1));
    // The literal backs up the comparison before it, which would also hold if both sides had
    // stayed in Russian.
    EXPECT_EQ(sheets.As<TLabel>("Label155")->Caption(), "Line 1: Variable");
    // The Unicode block U+0400 to U+04FF. The search runs over all controls of the sheets, so a
    // single caption left untranslated fails with its name and text.
    const QRegularExpression cyrillic("[\\x{0400}-\\x{04FF}]");
    for (const auto& [name, text] : SheetTexts(sheets))
        EXPECT_FALSE(QString::fromStdString(text).contains(cyrillic)) << name << ": " << text;

    Main().MenuRussian->Click();
    EXPECT_EQ(sheets.As<TLabel>("Label155")->Caption(), PmParamShortName("F1_Assign", 0));
    // A group box is checked on the way back as well as a label, since the two get their captions
    // as different classes of control.
    EXPECT_EQ(sheets.As<TGroupBox>("GroupBox46")->Caption(), "Конфигурация возбуждения");
}
} // namespace
