// Pages as a firmware and an access level leave them, on line to the
// simulator: the display page of a firmware without a screensaver, and the
// zero-point page's factory zero, which only below level 3 may be changed.
// With KANTRELO_SHOTS_DIR set the pages are kept there as PNGs to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdlib>

#include "app/AccessGate.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/StringTable.h"
#include "support/SimulatorWrites.h"
#include "window/PageIndexTable.h"

namespace {
class FirmwareAndLevelPages : public OnlineTest {
protected:
    ~FirmwareAndLevelPages() override { AccessLevel = kBuildAccessLevel; }

    void Open(const char* name)
    {
        const int page = PageIndexOf(name);
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page && RunEnded(); }));
    }
    bool RunEnded()
    {
        const CommunicationPlan& plan = objects->OperationPlan;
        return !Main().TimerOp->Enabled() && IsPlanIdle(&plan) && !plan.busy.load();
    }
    void Shot(const std::string& file)
    {
        QApplication::processEvents();
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            Main().grab().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
    }
    // Shown as the user sees it: the control and every box it stands in.
    bool OnScreen(const char* name) { return Main().Sheets.Require(name)->AsWidget()->isVisibleTo(&Main()); }
};

// Firmware up to 4.1.10 has no screensaver: its box is not shown, empty, in
// either language; a firmware that has one shows the box with its items.
TEST_F(FirmwareAndLevelPages, TheScreensaverBoxShowsOnlyWhereTheFirmwareHasOne)
{
    CopyLanguageModule();
    for (const unsigned set : {7u, 10u}) {
        SCOPED_TRACE("set " + std::to_string(set));
        devsim::SimulatorOptions options;
        options.set = set;
        StartDevice(options);
        Start();
        Connect();
        for (const char* language : {"ru", "en"}) {
            SCOPED_TRACE(language);
            if (std::string(language) == "en")
                Main().MenuEnglish->Click();
            Open("PageLCD");
            EXPECT_TRUE(OnScreen("GroupBox104"));
            EXPECT_TRUE(OnScreen("ComboImageOrientation"));
            EXPECT_EQ(OnScreen("GroupBox105"), set == 10);
            if (set == 10) {
                auto* enabled = Main().Sheets.As<TComboBox>("ComboScreensaverEnabled");
                EXPECT_TRUE(OnScreen("ComboScreensaverEnabled"));
                EXPECT_GT(enabled->ItemCount(), 0);
                EXPECT_TRUE(OnScreen("EditScreensaverTime"));
            }
            Shot("lcd-set" + std::to_string(set) + "-" + language + ".png");
        }
        Stop();
        sim->Stop();
    }
}

// At level 3 "Сохранить как заводской" is kept from the user, and so is the
// edit of the same register beside it: it shows the device's value, takes no
// input and is never saved, even if something marks it. The page's other
// edits save as before, without the access key.
TEST_F(FirmwareAndLevelPages, AtLevelThreeTheFactoryZeroPointIsShownButNotWritten)
{
    ASSERT_EQ(AccessLevel, 3);
    StartDevice();
    sim->SetFloat("FactoryZeroPoint", 1.5f);
    Start();
    Connect();
    Open("PageSetup0");
    auto* factory = Main().Sheets.As<TEdit>("FactoryZpEd");
    EXPECT_FALSE(OnScreen(kNotAtLevelThree));
    EXPECT_TRUE(OnScreen("FactoryZpEd"));
    EXPECT_TRUE(factory->ReadOnly());
    // It does not look like a place to type in either.
    EXPECT_EQ(factory->palette().color(QPalette::Base), factory->palette().color(QPalette::Window));
    EXPECT_FALSE(factory->Text().empty()); // the device's value
    const std::string shown = factory->Text();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, "9");
    QApplication::sendEvent(factory, &typed);
    EXPECT_EQ(factory->Text(), shown);
    EXPECT_EQ(factory->Tag, 0);
    Shot("setup0-level3.png");

    // Marked anyway, beside a real edit: only the real edit is written.
    const auto reg = [&](const char* name) { return objects->PmParamsDescription.GetParamByName(name)->address; };
    factory->SetText("7,25");
    factory->Tag = 1;
    Main().Sheets.As<TEdit>("ZpZeroingTimeEd")->SetText("33");
    sim->ResetCounters();
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return !WrittenRegisters(*sim).empty() && RunEnded(); }));
    EXPECT_EQ(WrittenRegisters(*sim), std::vector<std::uint32_t>{reg("ZpZeroingTime")});
    EXPECT_EQ(sim->GetFloat("FactoryZeroPoint"), 1.5f);
    EXPECT_EQ(factory->Tag, 0);
}

// No description set lets level 3 write "Предел СКО нуля", "Предел отклонения
// от заводского нуля" or "Отсечка плотности": their edits show the device's
// value read-only, and a save that finds one marked anyway refuses it in the
// register page's words and sends it not, while the page's other edit goes.
TEST_F(FirmwareAndLevelPages, AtLevelThreeWhatTheDescriptionKeepsFromItIsShownButNotWritten)
{
    ASSERT_EQ(AccessLevel, 3);
    StartDevice();
    sim->SetValue("AssLowFlow_CutOff", 1); // the cutoff's other edits show
    Start();
    Connect();
    const auto reg = [&](const char* name) { return objects->PmParamsDescription.GetParamByName(name)->address; };
    const struct {
        const char* page;
        const char* edit;
        const char* param;
        const char* other; // a writable edit of the same page, and its parameter
        const char* otherParam;
    } cases[] = {
        {"PageSetup0", "ZpStdDevLimitEd", "ZpStdDevLimit", "ZpZeroingTimeEd", "ZpZeroingTime"},
        {"PageSetup0", "ZpToFactoryOffsetLimitEd", "ZpToFactoryOffsetLimit", "ZpZeroingTimeEd", "ZpZeroingTime"},
        {"PageCutOff", "DensCutoffEd", "DensityCutoff", "EditTimeShockH", "TimeShock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        Open(c.page);
        auto* edit = Main().Sheets.As<TEdit>(c.edit);
        EXPECT_TRUE(OnScreen(c.edit));
        EXPECT_TRUE(edit->ReadOnly());
        EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window));
        const std::uint32_t held = sim->GetValue(c.param);
        edit->SetText("7,25");
        edit->Tag = 1;
        Main().Sheets.As<TEdit>(c.other)->SetText("33");
        sim->ResetCounters();
        Main().ButtonSave->Click();
        ASSERT_TRUE(SpinUntil([&] { return !WrittenRegisters(*sim).empty() && RunEnded(); }));
        EXPECT_EQ(WrittenRegisters(*sim), std::vector<std::uint32_t>{reg(c.otherParam)});
        EXPECT_EQ(sim->GetValue(c.param), held);
        EXPECT_TRUE(Journalled(std::string(c.param) + " - " + LoadStr(146)));
        EXPECT_FALSE(Journalled(std::string(c.param) + " - " + LoadStr(119)));
        EXPECT_EQ(edit->Tag, 0);
    }
}

// The factory build keeps the edit, and its save reaches the device.
TEST_F(FirmwareAndLevelPages, AtLevelOneTheFactoryZeroPointIsEditedAndSaved)
{
    StartDevice();
    Start();
    AccessLevel = 1; // before the connect, which sets the gate for the device
    Connect();
    Open("PageSetup0");
    auto* factory = Main().Sheets.As<TEdit>("FactoryZpEd");
    EXPECT_FALSE(factory->ReadOnly());
    for (const char* name : {"ZpStdDevLimitEd", "ZpToFactoryOffsetLimitEd", "DensCutoffEd"})
        EXPECT_FALSE(Main().Sheets.As<TEdit>(name)->ReadOnly()) << name;
    factory->SetText("7,25");
    EXPECT_NE(factory->Tag, 0);
    sim->ResetCounters();
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return sim->GetFloat("FactoryZeroPoint") == 7.25f && RunEnded(); }));
    const auto written = WrittenRegisters(*sim);
    EXPECT_NE(std::find(written.begin(), written.end(),
                        objects->PmParamsDescription.GetParamByName("FactoryZeroPoint")->address),
              written.end());
    EXPECT_FALSE(sim->AccessOpen()); // closed after the protected write
}
} // namespace
