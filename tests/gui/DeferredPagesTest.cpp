// The feature pages' contents wait for their first need: none is made with the
// window, showing a sheet builds its page as it always looked, and what reaches
// a page before that (an indicator read, going off line, a language switch, the
// poll cycle's questions) leaves the page as it would have been had it been
// built with the window.
#include <gtest/gtest.h>

#include "gui/LivePagesSimFixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>
#include <optional>
#include <vector>

#include "device/TreeViewDescription.h"
#include "platform/StringTable.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StringGrid.h"

namespace {
using DeferredPages = PagesSimTest;

struct DeferredSheet {
    const char* sheet;
    std::vector<const char*> controls;
};
const DeferredSheet kDeferredSheets[] = {
    {"PagePwlCorr", {"StringGridCalPoints", "EditCount_PwlInterpol", "LabelPwlCountCaption"}},
    {"PageTargetFluid", {"StringGridTargetPWL", "EditTargetPWLCount", "TF_SavePLWTableBtn"}},
    {"PageCarrierFluid", {"StringGridCarrierPWL", "EditCarrierPWLCount", "CF_LoadPLWTableBtn"}},
    {"PageGfm", {"GroupBoxGfm", "strngrdGvfPoly", "strngrdFlowPoly"}},
    {"PageErrors", {"ShapeError", "LabelErrCnt", "StringGridErrors"}},
    {"LiveData", {"CheckBoxPollLive", "GridLive", "LabelLiveColumn0"}},
    {"PageADC", {"CheckBoxPollADC", "GridAdc", "ButtonSaveAdc"}},
    {"PageCorio", {"GroupBoxCorio", "TreeAllRegsCorio", "LabelStringCorio"}},
    {"PageDspParam", {"GroupBoxDspParam", "TreeAccessibleParamDsp", "LabelParamVal"}},
    {"PageParVals", {"TreeAllRegs", "ListProfiles", "GridModbus", "ChartParVals"}},
    {"PageCharts", {"CheckBoxPollCharts", "LabelWaitForCharts", "ChartMassFlow"}},
};

// The text a label, button or box shows; none for other controls.
std::optional<std::string> ShownText(const QObject* object)
{
    if (const auto* label = qobject_cast<const QLabel*>(object))
        return label->text().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(object))
        return button->text().toStdString();
    if (const auto* box = qobject_cast<const QGroupBox*>(object))
        return box->title().toStdString();
    return std::nullopt;
}

QColor Background(const QWidget* panel)
{
    return QColor(panel->styleSheet().section(':', 1).remove(';').trimmed());
}

TEST_F(DeferredPages, EachPageIsBuiltOnItsSheetWhenTheSheetIsFirstShown)
{
    Start();
    for (const DeferredSheet& page : kDeferredSheets)
        for (const char* name : page.controls)
            EXPECT_EQ(FindComponent(&Main(), name), nullptr) << name << " made with the window";
    // What the poll cycle asks of pages never built is what a new page says.
    EXPECT_FALSE(Features().PollChecked(PollSource::PollList));
    EXPECT_FALSE(Features().PollChecked(PollSource::LiveData));
    EXPECT_FALSE(Features().PollChecked(PollSource::AdcCodes));
    EXPECT_FALSE(Features().PollChecked(PollSource::Charts));
    EXPECT_TRUE(Features().ActivePollParams().empty());
    EXPECT_EQ(FindComponent(&Main(), "GridLive"), nullptr) << "asking built nothing";

    for (const DeferredSheet& page : kDeferredSheets) {
        SCOPED_TRACE(page.sheet);
        TTabSheet* sheet = Main().Sheet(page.sheet);
        Main().PageControl1->SetActivePage(sheet);
        for (const char* name : page.controls) {
            auto* control = dynamic_cast<QWidget*>(FindComponent(&Main(), name));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(sheet->isAncestorOf(control)) << name;
        }
        QApplication::processEvents();
        Shot(&Main(), std::string("deferred-ru-") + page.sheet);
        // Showing the sheet again builds nothing more.
        const auto children = sheet->findChildren<QObject*>().size();
        Main().PageControl1->SetActivePageIndex(0);
        Main().PageControl1->SetActivePage(sheet);
        EXPECT_EQ(sheet->findChildren<QObject*>().size(), children);
    }
    // Built as at the start: every text the caption table has for a control
    // of theirs, their own boxes too, and the titles from the string table.
    int captioned = 0;
    for (const DeferredSheet& page : kDeferredSheets)
        for (QObject* object : Main().Sheet(page.sheet)->findChildren<QObject*>()) {
            const std::string name = object->objectName().toStdString();
            const std::string caption = LoadCaption("Form1", name);
            const std::optional<std::string> shown = ShownText(object);
            if (caption.empty() || !shown || Main().Sheets.Find(name))
                continue;
            EXPECT_EQ(*shown, caption) << page.sheet << " " << name;
            ++captioned;
        }
    EXPECT_GT(captioned, 40);
    auto* countCaption = dynamic_cast<TLabel*>(FindComponent(&Main(), "LabelPwlCountCaption"));
    EXPECT_EQ(countCaption->Caption(), "Количество точек:");
    EXPECT_EQ(dynamic_cast<TStringGrid*>(FindComponent(&Main(), "StringGridErrors"))->Cell(3, 0), "Событие");
    EXPECT_EQ(dynamic_cast<TStringGrid*>(FindComponent(&Main(), "GridLive"))->Cell(0, 0), "чч:мм:сс");
    // The fluid tables wait, hidden, for the method's rule.
    EXPECT_FALSE(dynamic_cast<TStringGrid*>(FindComponent(&Main(), "StringGridTargetPWL"))->Visible());
}

// The poll-list page off line, as a user opens it: the tree click's path.
TEST_F(DeferredPages, ThePollListPageIsBuiltByItsTreeClickPath)
{
    Start();
    ASSERT_EQ(FindComponent(&Main(), "ListSelected"), nullptr);
    Main().ShowPage(TTreeViewDescription::GetParValsPage());
    EXPECT_EQ(Main().PageControl1->ActivePageIndex(), TTreeViewDescription::GetParValsPage());
    auto* list = dynamic_cast<QWidget*>(FindComponent(&Main(), "ListSelected"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
}

// The profile list is read from the settings once the start-up has run: a
// page built after that reads it as it is built, one built before it reads
// it then, as the page made with the window did.
TEST_F(DeferredPages, TheProfileListIsReadOnceTheStartUpHasRunWheneverThePageIsBuilt)
{
    WriteSettings("[Profiles]\r\n0=Pump_7\r\n1=Pump_8\r\n");
    const std::vector<std::string> profiles{"Pump_7", "Pump_8"};
    for (const bool beforeTheEventPass : {false, true}) {
        SCOPED_TRACE(beforeTheEventPass);
        objects = std::make_unique<ProgramObjects>();
        forms = std::make_unique<ProgramForms>();
        if (!beforeTheEventPass)
            QApplication::processEvents();
        Main().PageControl1->SetActivePageIndex(TTreeViewDescription::GetParValsPage());
        auto* list = dynamic_cast<TListBox*>(FindComponent(&Main(), "ListProfiles"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->Items(), beforeTheEventPass ? std::vector<std::string>{} : profiles);
        QApplication::processEvents();
        EXPECT_EQ(list->Items(), profiles);
        Stop();
    }
}

// The indicator reads light the status box every poll cycle; the errors page
// built after them shows the same lamp and count.
TEST_F(DeferredPages, TheErrorsPageBuiltLaterShowsTheLampTheIndicatorReadsLit)
{
    Start();
    Connect(10, 7);
    for (const std::uint16_t common : {0x0053, 0x002A}) {
        SCOPED_TRACE(common);
        sim->SetValue("CommonNotice", common);
        RunCycle(Indicator, [this](CommunicationPlan* plan) {
            objects->Composers.ComposeRequestForIndicator(plan);
            objects->Composers.ComposeRequestForErrors(plan);
        });
    }
    ASSERT_EQ(FindComponent(&Main(), "ShapeError"), nullptr);
    EXPECT_EQ(Main().LabelErrCntI->Caption(), "10");
    Main().PageControl1->SetActivePage(Main().Sheet("PageErrors"));
    auto* lamp = dynamic_cast<QWidget*>(FindComponent(&Main(), "ShapeError"));
    auto* count = dynamic_cast<TLabel*>(FindComponent(&Main(), "LabelErrCnt"));
    ASSERT_TRUE(lamp && count);
    EXPECT_EQ(Background(lamp), Background(Main().ShapeErrorI));
    EXPECT_EQ(count->Caption(), "10");

    // The page's own read builds it too, before the page shows.
    Main().PageControl1->SetActivePageIndex(0);
    sim->SetValue("CommonNotice", 0x0053);
    IndicatorCycle();
    EXPECT_EQ(count->Caption(), "3");
    EXPECT_EQ(Background(lamp), Background(Main().ShapeErrorI));
}

// Going off line clears the register pages' value labels; a page built after
// that shows them cleared, and one never cleared shows them as new.
TEST_F(DeferredPages, RegisterLabelsClearedBeforeTheFirstShowStayCleared)
{
    for (const bool offlineFirst : {false, true}) {
        SCOPED_TRACE(offlineFirst);
        Start();
        if (offlineFirst)
            Main().MenuOfflineClick(nullptr);
        ASSERT_EQ(FindComponent(&Main(), "LabelStringCorio"), nullptr);
        Main().PageControl1->SetActivePage(Main().Sheet(TTreeViewDescription::GetCorioPage()));
        Main().PageControl1->SetActivePage(Main().Sheet(TTreeViewDescription::GetDspParamPage()));
        for (const char* name : {"LabelStringCorio", "LabelParamVal"}) {
            auto* label = dynamic_cast<TLabel*>(FindComponent(&Main(), name));
            ASSERT_NE(label, nullptr) << name;
            EXPECT_EQ(label->Caption(), offlineFirst ? "---" : "0") << name;
        }
        EXPECT_EQ(dynamic_cast<TEdit*>(FindComponent(&Main(), "EditValueCorio"))->Text(), offlineFirst ? "" : "0");
        Stop();
    }
}

// A page first shown after a language switch is built in the new language, as
// a page built before it is after the switch.
TEST_F(DeferredPages, APageFirstShownAfterALanguageSwitchIsInTheNewLanguage)
{
    CopyLanguageModule();
    Start();
    Main().MenuEnglish->Click();
    ASSERT_EQ(FindComponent(&Main(), "StringGridErrors"), nullptr);
    for (const char* sheet :
         {"PageErrors", "LiveData", "PageADC", "PageParVals", "PageCorio", "PagePwlCorr", "PageCharts"}) {
        Main().PageControl1->SetActivePage(Main().Sheet(sheet));
        QApplication::processEvents();
        Shot(&Main(), std::string("deferred-en-") + sheet);
    }
    auto* errors = dynamic_cast<TStringGrid*>(FindComponent(&Main(), "StringGridErrors"));
    auto* live = dynamic_cast<TStringGrid*>(FindComponent(&Main(), "GridLive"));
    auto* adc = dynamic_cast<TStringGrid*>(FindComponent(&Main(), "GridAdc"));
    ASSERT_TRUE(errors && live && adc);
    EXPECT_EQ(errors->Cell(2, 0), "No.");
    EXPECT_EQ(live->Cell(0, 0), LoadStr(16));
    EXPECT_NE(live->Cell(0, 0), "чч:мм:сс");
    EXPECT_EQ(adc->Cell(0, 0), LoadStr(12));
    auto* massFlow = dynamic_cast<TChart*>(FindComponent(&Main(), "ChartMassFlow"));
    ASSERT_NE(massFlow, nullptr);
    EXPECT_EQ(massFlow->TitleLine(0), LoadStr(1000));
    EXPECT_EQ(massFlow->TitleLine(0), "Mass flow");
    EXPECT_EQ(dynamic_cast<TCheckBox*>(FindComponent(&Main(), "CheckBoxPollCharts"))->Caption(), "Update");
    const int numberWidth = errors->ColWidth(2);
    std::vector<int> liveWidths;
    for (int col = 0; col < live->ColCount(); ++col)
        liveWidths.push_back(live->ColWidth(col));

    // Back and forth: the built pages follow the switch to the same figures.
    Main().MenuRussian->Click();
    EXPECT_EQ(errors->Cell(2, 0), "№");
    EXPECT_EQ(massFlow->TitleLine(0), "Массовый расход");
    Main().MenuEnglish->Click();
    EXPECT_EQ(errors->Cell(2, 0), "No.");
    EXPECT_EQ(errors->ColWidth(2), numberWidth);
    for (int col = 0; col < live->ColCount(); ++col)
        EXPECT_EQ(live->ColWidth(col), liveWidths[static_cast<std::size_t>(col)]) << col;
    Main().MenuRussian->Click();
}
} // namespace
