// No form needs more than a 1024 x 768 screen. The main window on such a
// screen and on a 1280 x 1024 one, in both languages, off line and on line to
// the simulator: the save panel, the indicators, the journal and the status
// bar stay in view on every page of the tree, no page is wider than its view
// (no sideways scrolling), and every text of a control is shown whole. With
// KANTRELO_SHOTS_DIR set every page and the small forms are kept there as PNGs
// to look at.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <cstdlib>
#include <set>

#include "app/AboutForm.h"
#include "app/AccessGate.h"
#include "app/CurCalibrForm.h"
#include "app/FormatsForm.h"
#include "app/LogFilesForm.h"
#include "app/MmiForm.h"
#include "window/PageIndexTable.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "gui/OnlineFixture.h"
#include "gui/TextFit.h"

namespace {
struct ScreenSize {
    const char* name;
    int width, height; // the window's room: the screen less a panel and the title bar
};
// The outputs whose page follows their mode (1, 2, ...): the first page and the mode's parameter.
struct OutputModes {
    const char* firstPage;
    const char* param;
    int count;
};
const OutputModes kOutputs[] = {{"PagePulse1", "PFS1_Mode", 3}, {"PageFreq2", "FS2_Mode", 2}};

const OutputModes* OutputOf(int page)
{
    for (const OutputModes& output : kOutputs)
        if (PageIndexOf(output.firstPage) == page)
            return &output;
    return nullptr;
}

const ScreenSize kScreens[] = {{"1024x768", 1024, 700}, {"1280x1024", 1280, 950}};

bool Inside(const QWidget& child, const QWidget& window)
{
    const QRect box(child.mapTo(&window, QPoint(0, 0)), child.size());
    return window.rect().contains(box);
}

QScrollArea* ViewOf(QWidget& page)
{
    for (QWidget* up = page.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            return area;
    return nullptr;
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
            ExpandTree();
            QApplication::processEvents();
            // A poll cycle may have changed a count since: its layout first,
            // one level of boxes a pass (what a pass posts waits for the next).
            for (int level = 0; level < 8; ++level)
                QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            EXPECT_LE(Main().width(), screen.width) << what << " " << screen.name;
            EXPECT_LE(Main().height(), screen.height) << what << " " << screen.name;
            QWidget* parts[] = {Main().PanelSave, Main().ListBoxLog, Main().StatusBar1, Main().PageControl1};
            for (QWidget* part : parts)
                EXPECT_TRUE(Inside(*part, Main())) << what << " " << screen.name << " " << part->objectName().toStdString();
            for (const IndicatorField& field : Main().Indicators)
                EXPECT_TRUE(Inside(*field.group, Main())) << what << " " << screen.name;
            const std::string where = what + " " + screen.name;
            ExpectPageFitsItsView(where);
            EXPECT_LE(static_cast<const QAbstractItemView*>(Main().TreeView1)->sizeHintForColumn(0),
                      Main().TreeView1->viewport()->width())
                << where << ": a name in the tree is cut";
            for (QWidget* part : {static_cast<QWidget*>(Main().PanelSave), Main().Indicators[0].group->parentWidget(),
                                  static_cast<QWidget*>(Main().PageControl1->ActivePage())})
                for (const std::string& cut : textfit::CutTexts(*part))
                    ADD_FAILURE() << where << ": " << cut;
            Keep(Main(), Language() + "-" + screen.name + "-" + what + ".png");
        }
    }
    void ExpectPageFitsItsView(const std::string& where)
    {
        QWidget* page = Main().PageControl1->ActivePage();
        QScrollArea* view = ViewOf(*page);
        ASSERT_NE(view, nullptr) << where;
        EXPECT_LE(page->width(), view->viewport()->width()) << where;
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << where;
    }
    // Every node open: each name is then measured by the tree's own
    // measure (sizeHintForColumn, indentation included).
    void ExpandTree()
    {
        TTreeView* tree = Main().TreeView1;
        for (int i = 0; i < tree->Count(); ++i)
            tree->Item(i)->SetExpanded(true);
    }
    // Every page the tree offers now, each once, in the tree's order.
    std::vector<int> TreePages()
    {
        std::vector<int> pages;
        std::set<int> seen;
        TTreeView* tree = Main().TreeView1;
        for (int i = 0; i < tree->Count(); ++i) {
            const int page = static_cast<int>(tree->Item(i)->Data);
            if (seen.insert(page).second)
                pages.push_back(page);
        }
        return pages;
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

    // The factory view: every page in the tree and every control shown.
    struct FactoryLevel {
        FactoryLevel() { AccessLevel = 1; }
        ~FactoryLevel() { AccessLevel = kBuildAccessLevel; }
    } factory;
    for (const char* name : kLevelOneControls)
        Main().Sheets.Require(name)->SetVisible(true);
    Main().Sheets.Require(kNotAtLevelThree)->SetVisible(true);
    Main().MenuOnline->Click();
    ASSERT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Online && Main().TimerPoll->Enabled(); }, 30000));
    for (const int node : TreePages()) {
        // An output's node opens the page of the output's mode: each mode in turn.
        const OutputModes* output = OutputOf(node);
        for (int mode = 1; mode <= (output ? output->count : 1); ++mode) {
            if (output)
                sim->SetValue(output->param, static_cast<std::uint32_t>(mode));
            const int page = node + mode - 1;
            const std::string sheet(PageSheetNames[page]);
            ClickPage(node);
            ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }, 30000)) << sheet;
            ExpectFrameInView("online-" + sheet);
        }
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
