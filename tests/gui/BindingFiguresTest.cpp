// The figures of both binding tables as the real start-up leaves them: the
// window's own PmDataControl and MmDataControl after the first show, off line
// on set 1. What only the calls tell (how often a setter ran) stays with the
// recording table of BindPmControlsTest.
#include <gtest/gtest.h>

#include <set>

#include "app/BindingTables.h"
#include "device/ParametersDescription.h"
#include "gui/MainWindowFixture.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"

namespace {
using BindingFigures = MainWindowTest;

struct TableFigures {
    int withControls = 0, formatOnly = 0, withFormat = 0, withMenu = 0, withList = 0, adaptable = 0, hooks = 0;
    std::map<tControlType, int> kinds;
    std::set<std::string> formats;
    std::set<const TMenuStrings*> menus;
};

TableFigures Count(const TDataControl& table)
{
    TableFigures f;
    for (const auto& [name, b] : table.Bindings()) {
        f.withControls += b.controls.empty() ? 0 : 1;
        f.formatOnly += b.controls.empty() && !b.format.empty() ? 1 : 0;
        f.withFormat += b.format.empty() ? 0 : 1;
        f.withMenu += b.menu ? 1 : 0;
        f.withList += b.list ? 1 : 0;
        f.adaptable += b.adaptableMenu ? 1 : 0;
        f.hooks += b.onUpdateValue ? 1 : 0;
        for (const auto& [control, type] : b.controls)
            ++f.kinds[type];
        if (!b.format.empty())
            f.formats.insert(b.format);
        if (b.menu)
            f.menus.insert(b.menu);
    }
    return f;
}

TEST_F(BindingFigures, ProcessorModuleTableAfterStartUp)
{
    Start();
    TableFigures f = Count(*PmDataControl);
    EXPECT_EQ(f.withControls, 294);
    EXPECT_EQ(f.formatOnly, 62); // 26 names and the three loops of 16, 16 and 4
    EXPECT_EQ(f.kinds[ctValue], 556);
    EXPECT_EQ(f.kinds[ctCaption], 279);
    EXPECT_EQ(f.kinds[ctManualValue], 51);
    EXPECT_EQ(f.kinds[ctManualCaption], 4);
    EXPECT_EQ(f.withFormat, 112 - 2); // two float patterns fall on integers of set 1
    EXPECT_EQ(f.formats.size(), 16u);
    EXPECT_EQ(f.withMenu, 85);
    EXPECT_EQ(f.menus.size(), 47u);
    EXPECT_EQ(f.withList, 9); // one branch of the sensor-marking choice
    EXPECT_EQ(f.adaptable, 15);
    EXPECT_EQ(f.hooks, 4);

    // Every parameter of every protected section is marked, and nothing else.
    const TParametersDescription& map = objects->PmParamsDescription;
    std::set<std::string> listed;
    for (std::size_t i = 0; i < map.GetSectionsCount(); ++i)
        if (map.GetSection(i)->listed)
            for (auto it = map.GetSectionBegin(i); it != map.GetSectionEnd(i); it.Next())
                listed.insert(it.GetParam()->name);
    ASSERT_FALSE(listed.empty());
    for (const auto& [name, b] : PmDataControl->Bindings())
        EXPECT_EQ(b.isProtected, listed.count(name) == 1) << name;
    for (const std::string& name : listed)
        EXPECT_NE(PmDataControl->GetValueService(name), nullptr) << name;
}

TEST_F(BindingFigures, MeasuringModuleTableAfterStartUp)
{
    Start();
    TableFigures f = Count(*MmDataControl);
    EXPECT_EQ(MmDataControl->Bindings().size(), 35u);
    EXPECT_EQ(f.kinds[ctValue] + f.kinds[ctCaption] + f.kinds[ctManualValue] + f.kinds[ctManualCaption], 105);
    EXPECT_EQ(f.withMenu, 1);
    EXPECT_EQ(MmDataControl->GetValueService("DriveMode")->menu, &objects->MenuTexts.GetDriveModeList());
    EXPECT_EQ(f.withFormat + f.withList + f.adaptable + f.hooks, 0);
}

// The editors of the bound pages: 108 combo boxes, of which the 28 masters of
// the visibility rules run their own change handler and the other 80 the
// shared one, and 173 edits, all on the shared one (with the edits of the
// feature pages they make the 179 of the shared handler).
TEST_F(BindingFigures, EditorsOfTheBoundPages)
{
    Start();
    int edits = 0, combos = 0;
    for (const auto& [name, control] : Main().Sheets.All()) {
        edits += dynamic_cast<TEdit*>(control) ? 1 : 0;
        combos += dynamic_cast<TComboBox*>(control) ? 1 : 0;
    }
    EXPECT_EQ(edits, 173);
    EXPECT_EQ(combos, 108);
}
} // namespace
