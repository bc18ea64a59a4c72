/*
 * Hands BindPmControlsTo a table that records each call, then checks which parameter gets which
 * controls, formats, menus, lists, hooks and marks. The window fixture supplies the real controls
 * and the shared device objects, and each test calls Start() before anything else. A test then
 * loads a parameter set, sets the board ids and versions where they matter, and only then binds,
 * because the outcome depends on that state. Expected values are fixed figures, names picked by
 * device, or the loaded set's own description.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "FirmwareIdentity.h"
#include "app/AdaptableMenus.h"
#include "app/BindPmControls.h"
#include "device/FunctionsVersions.h"
#include "device/SupportedVersions.h"
#include "gui/MainWindowFixture.h"
#include "gui/RecordingBindingTable.h"
#include "lib/IntegerFormat.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Label.h"

namespace {
class BindPmControlsTest : public MainWindowTest {
protected:
    // The hooks do nothing: the tests ask only whether a name got one, so the same lambda fills
    // all four places.
    PmBindingInputs Inputs()
    {
        auto hook = [](TObject*) {};
        return {Main().Sheets, objects->MenuTexts, objects->FunctionsVersions, objects->PmParamsDescription,
                hook,          hook,                hook,                        hook};
    }
    // Each call starts with a new table, so records and call counts belong to one binding alone.
    // The controls in it are the window's own, found again by address.
    RecordingBindingTable Bind()
    {
        RecordingBindingTable table(&objects->PmParamsDescription);
        BindPmControlsTo(table, Inputs());
        return table;
    }
    // Loads the sets of `key` and identifies the device by its boards and key.
    void Identify(unsigned key, std::uint16_t pmBoard, std::uint16_t interfaceBoard, std::uint16_t mmBoard)
    {
        objects->PmParamsDescription.LoadDescription(key);
        objects->MenuTexts.LoadDescription(key);
        tFunctionsVersions& versions = objects->FunctionsVersions;
        // Cleared first, so that nothing of an earlier identification stays when no supported row
        // fits.
        versions = {};
        versions.SetBoardIds(pmBoard, interfaceBoard, mmBoard);
        // The version comes from the first row with both this key and this processor board.
        // Without such a row the version stays as cleared above, while the board ids are still
        // set.
        for (const tBoardDescription& row : SupportedPmVersions())
            if (row.descriptionKey == key && row.boardId == pmBoard) {
                versions.SetPmVersion(row.version);
                break;
            }
    }
    // No control, list or hook: at most a protected mark.
    static bool Unbound(const RecordingBindingTable& table, const std::string& name)
    {
        // A missing record and an empty one count alike, since marking a protected parameter can
        // leave a record that binds nothing.
        auto it = table.records.find(name);
        return it == table.records.end() ||
               (it->second.controls.empty() && !it->second.list && !it->second.hasHook);
    }
    static tControlType TypeOf(const RecordingBindingTable& table, const std::string& name, TControl* control)
    {
        // Both lookups throw when the name or the control is missing, so a lost binding fails the
        // test instead of passing as some default type.
        return table.records.at(name).controls.at(control);
    }
};

TEST_F(BindPmControlsTest, OffLineTableHoldsEveryFigure)
{
    Start();
    const RecordingBindingTable table = Bind();

    int withControls = 0, formatOnly = 0;
    std::map<tControlType, int> kinds;
    std::set<std::string> formats;
    int hooks = 0;
    for (const auto& [name, record] : table.records) {
        withControls += record.controls.empty() ? 0 : 1;
        // Formats without a control are counted apart: they matter wherever the value is turned
        // into text, not only in a bound label.
        formatOnly += record.controls.empty() && !record.format.empty() ? 1 : 0;
        // One name can hold several controls, so kinds counts controls while withControls counts
        // names.
        for (const auto& [control, type] : record.controls)
            ++kinds[type];
        if (!record.format.empty())
            formats.insert(record.format);
        hooks += record.hasHook ? 1 : 0;
    }
    EXPECT_EQ(withControls, 294);
    EXPECT_EQ(formatOnly, 62); // 26 names and the three loops of 16, 16 and 4
    // The four kinds below add up to the same number, 556 + 279 + 51 + 4 = 890, so no call adds a
    // control its name already has.
    EXPECT_EQ(table.addCalls, 890);
    EXPECT_EQ(kinds[ctValue], 556);
    EXPECT_EQ(kinds[ctCaption], 279);
    EXPECT_EQ(kinds[ctManualValue], 51);
    EXPECT_EQ(kinds[ctManualCaption], 4);
    // 76 single names and 36 from the loops (16 + 16 + 4), less two, make 110 calls. As 62 names
    // have a format only, the other 48 calls go to names with controls.
    EXPECT_EQ(table.formatCalls, 76 + 36 - 2); // two float patterns fall on integers of set 1
    EXPECT_EQ(formats.size(), 16u);
    EXPECT_EQ(table.menuCalls, 85);
    // Fewer than the 85 calls, because several parameters share one menu.
    EXPECT_EQ(table.menus.size(), 47u);
    EXPECT_EQ(table.listCalls, 9);
    EXPECT_EQ(table.adaptableCalls, 15);
    EXPECT_EQ(table.hookCalls, 4);
    // Equal to the number of hook calls, so no name has its hook set twice.
    EXPECT_EQ(hooks, 4);
    EXPECT_EQ(table.markCalls, 1);

    // One control of each kind of binding: value, caption, manual value and caption, menus.
    SheetControls& sheets = Main().Sheets;
    EXPECT_EQ(TypeOf(table, "F1_Assign", sheets.Find("ComboF1_Assign")), ctValue);
    EXPECT_EQ(TypeOf(table, "F1_Assign", sheets.Find("LabelF1_Assign")), ctValue);
    EXPECT_EQ(TypeOf(table, "F1_Assign", sheets.Find("Label155")), ctCaption);
    EXPECT_EQ(table.records.at("F1_Assign").menu, &objects->MenuTexts.GetFieldVariableMenu());
    // The two arrays go by the same index: entry 5 is the menu F1_Unit takes, and its selector is
    // F1_Assign.
    EXPECT_EQ(table.records.at("F1_Unit").adaptableMenu, &AdaptableMenus[5]);
    EXPECT_EQ(AdaptableMenuParams[5], "F1_Assign");
    EXPECT_EQ(TypeOf(table, "F2_V100", sheets.Find("LabelF2_V100")), ctValue);
    EXPECT_EQ(TypeOf(table, "Err", sheets.Find("LabelErr")), ctManualValue);
    EXPECT_EQ(TypeOf(table, "Err", sheets.Find("Label293")), ctManualCaption);
    EXPECT_EQ(TypeOf(table, "ModbusMapMode", sheets.Find("ButtonMMI")), ctCaption);
    EXPECT_EQ(TypeOf(table, "SumAssign1", sheets.Find("LabelSumAssign1_3")), ctValue);
    // Bound by hand although its counterpart for SumAssign1 is an ordinary value, so the two
    // cannot share one rule.
    EXPECT_EQ(TypeOf(table, "SumAssign2", sheets.Find("LabelSumAssign2_3")), ctManualValue);
    EXPECT_EQ(table.records.at("GFM_FluidDensPoly3").format, "0.0000000e+00");
    // No record at all, not even a mark: the series of coefficients ends at 3.
    EXPECT_EQ(table.records.count("GFM_FluidDensPoly4"), 0u);
    int curSnDisplays = 0;
    for (const auto& [control, type] : table.records.at("CUR_SN").controls)
        curSnDisplays += type == ctManualValue ? 1 : 0;
    // These make up 11 of the 51 manual values counted above.
    EXPECT_EQ(curSnDisplays, 11);
}

TEST_F(BindPmControlsTest, EveryParameterOfAProtectedSectionIsMarked)
{
    Start();
    for (unsigned key : {1u, 10u}) {
        // The boards stay 0, as the marks expected below follow from the loaded set alone.
        Identify(key, 0, 0, 0);
        const RecordingBindingTable table = Bind();
        const TParametersDescription& map = objects->PmParamsDescription;
        int marked = 0;
        for (std::size_t i = 0; i < map.GetSectionsCount(); ++i)
            for (auto it = map.GetSectionBegin(i); it != map.GetSectionEnd(i); it.Next()) {
                const bool listed = map.GetSection(i)->listed;
                auto record = table.records.find(it.GetParam()->name);
                // Checked both ways: a parameter of a listed section must have a marked record,
                // and one of any other section may have a record but no mark.
                EXPECT_EQ(record != table.records.end() && record->second.isProtected, listed) << it.GetParam()->name;
                marked += listed ? 1 : 0;
            }
        // Without a listed section the loop would pass having proved nothing about marking.
        EXPECT_GT(marked, 0) << "set " << key;
    }
}

// One device and what it should lead to: the three strings are the parameter names under which the
// same controls must be found.
struct ChoiceCase {
    const char* what;
    unsigned key;
    std::uint16_t pmBoard, interfaceBoard, mmBoard;
    const char* certification;
    const char* sensorMarking;
    const char* switchState;
    bool protocolEnabled;
};

TEST_F(BindPmControlsTest, DeviceDependentChoicesFollowTheDevice)
{
    Start();
    // The last two rows keep the set and the module and change the boards, which moves the
    // switches to another parameter and disables the protocol choice.
    const ChoiceCase cases[] = {
        {"off line, set 1, zero versions", 1, 0, 0, 0, "Sertification", "SensorType", "CodeInternalAdc", false},
        {"set 4 on board 6220 with module 6230", 4, 6220, 7131, 6230, "Sertification", "SensorType",
         "Bf_SwitchesState", true},
        {"set 4 on another board with module 6230", 4, 6120, 7130, 6230, "Sertification", "SensorType",
         "CodeInternalAdc", false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Off line no version is looked up: the versions stay zero, where Identify() would search
        // the supported rows.
        if (c.key == 1) {
            objects->PmParamsDescription.LoadDescription(1);
            objects->FunctionsVersions = {};
        } else {
            Identify(c.key, c.pmBoard, c.interfaceBoard, c.mmBoard);
        }
        const RecordingBindingTable table = Bind();
        SheetControls& sheets = Main().Sheets;
        EXPECT_EQ(TypeOf(table, c.certification, sheets.Find("ComboCertification")), ctValue);
        EXPECT_EQ(table.records.at(c.certification).list, &objects->MenuTexts.GetCertificationList());
        EXPECT_EQ(TypeOf(table, c.sensorMarking, sheets.Find("cbbSensorExMarking")), ctValue);
        EXPECT_EQ(TypeOf(table, c.switchState, sheets.Find("CheckBoxMicroSwitch3")), ctValue);
        EXPECT_TRUE(table.records.at(c.switchState).hasHook);
        // This state lives in the window, which all cases share. The expected order false, true,
        // false shows that it is switched back as well as on.
        EXPECT_EQ(sheets.Find("CommProtocolCombo")->Enabled(), c.protocolEnabled);
        for (const char* other : {"Certification", "Sertification", "SensorExMarking", "SensorType"}) {
            // The views compare the text; two plain char pointers would compare addresses.
            if (std::string_view(other) != c.certification && std::string_view(other) != c.sensorMarking) {
                EXPECT_TRUE(Unbound(table, other)) << other;
            }
        }
    }
}

TEST_F(BindPmControlsTest, SimulatorIdentityOfSet10BindsTheNewNames)
{
    Start();
    const devsim::FirmwareIdentity id = devsim::IdentityForSets(10, 7);
    objects->PmParamsDescription.LoadDescription(10);
    objects->MenuTexts.LoadDescription(10);
    tFunctionsVersions& versions = objects->FunctionsVersions;
    // Boards and version come from the simulator's identity, so this also ties its set 10 to the
    // program's choice of set.
    versions.SetBoardIds(id.pmBoardId, id.interfaceBoardId, id.mmBoardId);
    versions.SetPmVersion({id.pm.major, id.pm.minor, id.pm.patch, id.pm.rev, id.pm.day, id.pm.month, id.pm.year});
    // Must hold before binding, or the loaded descriptions and the identified device would belong
    // to different sets.
    ASSERT_EQ(GetPmDescriptionKey(versions), 10u);

    const RecordingBindingTable table = Bind();
    EXPECT_EQ(table.records.count("Certification"), 1u);
    EXPECT_TRUE(Unbound(table, "Sertification"));
    EXPECT_EQ(table.records.at("SensorExMarking").list, &objects->MenuTexts.GetSensorExMarkingList());
    EXPECT_TRUE(Unbound(table, "SensorType"));
    EXPECT_TRUE(table.records.at("SwitchesState").hasHook);
    EXPECT_TRUE(Unbound(table, "CodeInternalAdc"));
    // Taken from the identity's own board, so the check holds whichever interface board the
    // simulator reports.
    EXPECT_EQ(Main().Sheets.Find("CommProtocolCombo")->Enabled(), IsDspBoard7131(versions));
}

// The table's formats serve every set; where a set types a parameter as an
// integer, only a pattern the integer formatter applies is bound, so the
// program's own choice never shows as a refused format.
TEST_F(BindPmControlsTest, IntegersOfEverySetGetOnlyPatternsTheyApply)
{
    Start();
    int integersWithFormat = 0;
    for (unsigned key = 1; key <= 10; ++key) {
        objects->PmParamsDescription.LoadDescription(key);
        objects->MenuTexts.LoadDescription(key);
        const RecordingBindingTable table = Bind();
        for (const auto& [name, record] : table.records) {
            const tParam* param = objects->PmParamsDescription.GetParamByName(name);
            // Skips names without a format, names this set does not have (a null parameter) and
            // types other than the two integer ones.
            if (record.format.empty() || !param || (param->type != PM_TYPE_UINT16 && param->type != PM_TYPE_INT32))
                continue;
            ++integersWithFormat;
            // Only whether the pattern is accepted counts, so 0 serves as the value.
            EXPECT_TRUE(FormatIntegerPattern(record.format, 0)) << "set " << key << ": " << name << " \""
                                                                << record.format << "\"";
        }
    }
    EXPECT_GT(integersWithFormat, 0) << "the dates keep their integer patterns";
}

TEST_F(BindPmControlsTest, BindingTwiceGivesTheSameContent)
{
    Start();
    RecordingBindingTable table = Bind();
    // A copy, as the table itself is bound again, first on top of its full content and then after
    // Clear(). Both must end in these records, with nothing doubled or left out.
    const auto once = table.records;
    BindPmControlsTo(table, Inputs());
    EXPECT_EQ(table.records, once);
    table.Clear();
    BindPmControlsTo(table, Inputs());
    EXPECT_EQ(table.records, once);
}
} // namespace
