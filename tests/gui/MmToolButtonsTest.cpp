// The main window's measuring-module tools: the wizard and the delay tool
// open on line with the main window's timers stopped and put back after, and
// the protected access closed again; off line the window offers to connect,
// and the wizard refuses a language other than Russian.
#include "gui/OnlineFixture.h"

#include "app/AccessGate.h"
#include "window/PageIndexTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/PageControl.h"
#include "support/SetVersions.h"
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "support/ScriptedDialogs.h"

class MmToolButtonsTest : public OnlineTest {
protected:
    void SetUp() override
    {
        const auto beside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
        for (const char* name : {"pm_configs.csv", "mm_configs.csv", "filters.csv", "Criteria_6130.ini",
                                 "Criteria_6230.ini"})
            std::filesystem::copy_file(beside / name, folder / name);
    }
    void TearDown() override
    {
        SetModalRunner(nullptr);
        AccessLevel = kBuildAccessLevel;
    }
    void Click(const char* button) { Main().Sheets.As<TButton>(button)->Click(); }

    // What the modal runner saw of the window it was given.
    struct Seen {
        bool opened = false, timerOp = true, timerPoll = true, access = false;
    };
    template <typename T>
    void Watch(Seen& seen, std::function<void(T&)> close)
    {
        SetModalRunner([this, &seen, close](TForm& form) {
            auto* window = dynamic_cast<T*>(&form);
            if (window == nullptr)
                return mrCancel;
            seen.opened = true;
            seen.timerOp = Main().TimerOp->Enabled();
            seen.timerPoll = Main().TimerPoll->Enabled();
            seen.access = sim->AccessOpen();
            close(*window);
            return mrCancel;
        });
    }
};

TEST_F(MmToolButtonsTest, WizardOpensOnLineWithBothMainTimersOffAndRestoredAfter)
{
    StartDevice();
    Start();
    Connect();
    const bool opBefore = Main().TimerOp->Enabled(), pollBefore = Main().TimerPoll->Enabled();
    ASSERT_TRUE(opBefore || pollBefore) << "a timer to stop";
    Seen seen;
    Watch<TMmConfigWizardFrm>(seen, [this](TMmConfigWizardFrm& wizard) {
        ScriptedDialogs().QueueAnswer(IDYES); // leave the wizard
        wizard.CancelBtn->Click();
    });
    Click("btnMmWizard");

    EXPECT_TRUE(seen.opened);
    EXPECT_FALSE(seen.timerOp);
    EXPECT_FALSE(seen.timerPoll);
    EXPECT_TRUE(seen.access);
    EXPECT_EQ(Main().TimerOp->Enabled(), opBefore);
    EXPECT_EQ(Main().TimerPoll->Enabled(), pollBefore);
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(MmToolButtonsTest, DelayToolOpensOnLineAndLeavesTheSetPointAndTheAccessAsFound)
{
    StartDevice();
    Start();
    Connect();
    const auto setPoint = sim->GetDspValue("AmplitudeSetPoint");
    const bool pollBefore = Main().TimerPoll->Enabled();
    Seen seen;
    Watch<TDelayOnAmpDependenceGetterFrm>(seen, [](TDelayOnAmpDependenceGetterFrm& tool) {
        tool.CloseOrCancelBtn->Click();
    });
    Click("DelayOnAmpDepGetterBtn");

    EXPECT_TRUE(seen.opened);
    EXPECT_FALSE(seen.timerOp);
    EXPECT_FALSE(seen.timerPoll);
    EXPECT_TRUE(seen.access);
    EXPECT_EQ(Main().TimerPoll->Enabled(), pollBefore);
    EXPECT_EQ(sim->GetDspValue("AmplitudeSetPoint"), setPoint);
    EXPECT_FALSE(sim->AccessOpen());
}

// An old measuring board hides the delay tool; a new-board device connected
// later in the same run shows it again, where the access level allows it.
TEST_F(MmToolButtonsTest, DelayToolButtonFollowsTheBoardOfTheDeviceLastConnected)
{
    StartDevice();
    Start();
    // What a level-1 build shows at start.
    AccessLevel = 1;
    for (const char* name : kLevelOneControls)
        Main().Sheets.Require(name)->SetVisible(true);
    TControl* button = Main().Sheets.Require("DelayOnAmpDepGetterBtn");
    ASSERT_TRUE(button->Visible());
    SetVersionsOfSets(objects->FunctionsVersions, 10, 1);
    ASSERT_TRUE(IsOldMmBoard(objects->FunctionsVersions));
    Main().ConfigureForDevice(&objects->FunctionsVersions);
    EXPECT_FALSE(button->Visible());

    Connect();
    ASSERT_TRUE(IsNewMmBoard(objects->FunctionsVersions));
    EXPECT_TRUE(button->Visible());
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageDSP"));
    Main().grab().save("/tmp/kantrelo-delay-tool-button.png");

    // The access gate keeps the last word.
    AccessLevel = 3;
    Main().ConfigureForDevice(&objects->FunctionsVersions);
    EXPECT_FALSE(button->Visible());
}

TEST_F(MmToolButtonsTest, OffLineBothOfferToConnectAndOpenNothingOnNo)
{
    Start();
    Seen seen;
    Watch<TForm>(seen, [](TForm&) {});
    for (const char* button : {"btnMmWizard", "DelayOnAmpDepGetterBtn"}) {
        ScriptedDialogs().QueueAnswer(IDNO);
        Click(button);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << button;
        EXPECT_EQ(shown[0].text, LoadStr(140)) << button;
    }
    EXPECT_FALSE(seen.opened);
}

TEST_F(MmToolButtonsTest, WizardRefusesTheEnglishInterface)
{
    CopyLanguageModule();
    StartDevice();
    Start();
    Connect();
    Main().MenuEnglish->Click();
    Shown();
    Seen seen;
    Watch<TMmConfigWizardFrm>(seen, [](TMmConfigWizardFrm&) {});
    Click("btnMmWizard");
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Current language is not supported in MM configurator! Please change language.");
    EXPECT_FALSE(seen.opened);
    EXPECT_FALSE(sim->AccessOpen());
}
