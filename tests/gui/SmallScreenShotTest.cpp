// No form needs more than a 1024 x 768 screen. The main window on such a
// screen and on a 1280 x 1024 one, in both languages, off line and on line to the simulator: the save panel, the
// indicators, the journal and the status bar stay in view on every page. With
// KANTRELO_SHOTS_DIR set every page and the small forms are kept there as PNGs
// to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "app/AboutForm.h"
#include "app/CurCalibrForm.h"
#include "app/FormatsForm.h"
#include "app/LogFilesForm.h"
#include "app/MmiForm.h"
#include "window/PageIndexTable.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "gui/OnlineFixture.h"

namespace {
const char* const kPages[] = {"TabSheet1",      "FmInfo",      "LiveData",          "PageCharts", "PageErrors",
                              "PageMainVars",   "PageCurOut",  "PageRS485",         "PageParVals", "PageCorio",
                              "PageDspParam",   "PageGfm",     "PageConcentration", "PageOutputs"};
struct ScreenSize {
    const char* name;
    int width, height; // the window's room: the screen less a panel and the title bar
};
const ScreenSize kScreens[] = {{"1024x768", 1024, 700}, {"1280x1024", 1280, 950}};

bool Inside(const QWidget& child, const QWidget& window)
{
    const QRect box(child.mapTo(&window, QPoint(0, 0)), child.size());
    return window.rect().contains(box);
}

void Keep(QWidget& widget, const std::string& file)
{
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        widget.grab().toImage().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
}

class SmallScreenShot : public OnlineTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string Language() const { return GetParam() ? "en" : "ru"; }

    // Every frame part in view at both sizes; the page kept as `what`.
    void ExpectFrameInView(const std::string& what)
    {
        for (const ScreenSize& screen : kScreens) {
            Main().resize(screen.width, screen.height);
            QApplication::processEvents();
            EXPECT_LE(Main().width(), screen.width) << what << " " << screen.name;
            EXPECT_LE(Main().height(), screen.height) << what << " " << screen.name;
            QWidget* parts[] = {Main().PanelSave, Main().ListBoxLog, Main().StatusBar1, Main().PageControl1};
            for (QWidget* part : parts)
                EXPECT_TRUE(Inside(*part, Main())) << what << " " << screen.name << " " << part->objectName().toStdString();
            for (const IndicatorField& field : Main().Indicators)
                EXPECT_TRUE(Inside(*field.group, Main())) << what << " " << screen.name;
            Keep(Main(), Language() + "-" + screen.name + "-" + what + ".png");
        }
    }
    bool HasNode(int page)
    {
        TTreeView* tree = Main().TreeView1;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Data == page)
                return true;
        return false;
    }
};

TEST_P(SmallScreenShot, FramePartsStayInViewOffAndOnLine)
{
    if (GetParam()) {
        CopyLanguageModule();
        extraSettings = "[Languages]\r\nSelected=1\r\n";
    }
    StartDevice();
    Start();
    ExpectFrameInView("offline");

    Main().MenuOnline->Click();
    ASSERT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Online && Main().TimerPoll->Enabled(); }, 30000));
    for (const char* sheet : kPages) {
        const int page = PageIndexOf(sheet);
        if (!HasNode(page))
            continue;
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }, 30000)) << sheet;
        ExpectFrameInView(std::string("online-") + sheet);
    }

    if (std::getenv("KANTRELO_SHOTS_DIR")) {
        SetModalRunner([](TForm&) { return mrOk; });
        FormFormats->ShowFormats();
        SetModalRunner(nullptr);
        TForm* forms[] = {FormSetupCom, FormFormats, FormAbout, Form_SupportedVersions, FormLogFiles, FormCurCalibr};
        for (TForm* form : forms) {
            form->Show();
            QApplication::processEvents();
            Keep(*form, Language() + "-form-" + form->Name() + ".png");
            form->Hide();
        }
    }
}

// A 1024 x 768 screen holds every form, in either language: pages that need
// more room scroll.
class SmallScreen : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SmallScreen, EveryFormFitsA1024x768Screen)
{
    CopyLanguageModule();
    WriteSettings(GetParam() ? "[Languages]\r\nSelected=1\r\n" : "");
    Start();
    for (TForm* form : AllForms()) {
        form->EnsureBuilt(); // dialogs make their controls when first opened
        const QSize least = form->minimumSize().expandedTo(form->minimumSizeHint());
        EXPECT_LE(least.width(), 1024) << form->Name();
        EXPECT_LE(least.height(), 768) << form->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SmallScreen, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });
INSTANTIATE_TEST_SUITE_P(BothLanguages, SmallScreenShot, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });
} // namespace
