#include <gtest/gtest.h>

#include "app/PageIndexTable.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/Edit.h"

namespace {
using PageSave = OnlineTest;

// "Да" of the save panel writes the typed value to the device, disables the
// panel, journals the write and reads the page back.
TEST_F(PageSave, SaveWritesTheEditAndReadsThePageBack)
{
    StartDevice();
    Start();
    Connect();
    const int page = PageIndexOf("PageSystem");
    ASSERT_GE(page, 0);
    ClickPage(page);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
    auto* edit = Main().Sheets.As<TEdit>("EditFlowDampingH");
    edit->SetText("2,5");
    ASSERT_TRUE(Main().ButtonSave->Enabled());
    Main().ButtonSave->Click();
    EXPECT_FALSE(Main().ButtonSave->Enabled());
    ASSERT_TRUE(SpinUntil([&] { return sim->GetFloat("FlowDamping") == 2.5f; }));
    ASSERT_TRUE(SpinUntil([&] { return objects->PmParamsStorage.GetValue("FlowDamping").AsFloat() == 2.5f; }));
    EXPECT_TRUE(Journalled("FlowDamping - "));
}

TEST_F(PageSave, ARefusedTextSendsNothing)
{
    StartDevice();
    Start();
    Connect();
    const int page = PageIndexOf("PageSystem");
    ClickPage(page);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
    const float before = sim->GetFloat("FlowDamping");
    Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText("abc");
    EXPECT_ANY_THROW(Main().ButtonSaveClick(nullptr));
    QApplication::processEvents();
    EXPECT_EQ(sim->GetFloat("FlowDamping"), before);
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), before);
}
} // namespace
