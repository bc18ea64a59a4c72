/*
 * Exercises the control layer on live forms: captions switched by language, visibility flags, page
 * controls, first shows, modal results and exceptions thrown by handlers. Most tests build a small
 * form, act on it through the layer's own calls and then compare its state or a recorded list of
 * events. Where Qt delivers work later, they run the event loop, with a time limit if the moment
 * is uncertain. The program folder, the resource module, the modal runner and the scripted dialogs
 * outlast a single test, so tests that need a known state set or reset it themselves.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <algorithm>
#include <QScrollArea>
#include <QTabBar>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "gui/GuiTestApp.h"
#include "platform/DialogService.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Language.h"
#include "platform/vcl/Menu.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/RadioGroup.h"
#include "support/ScriptedDialogs.h"

namespace fs = std::filesystem;

namespace {
// A form with one control of each kind that takes a text from the language
// module, and a nested form that has a control of the same name.
struct CaptionForm {
    // Members are initialised from top to bottom, so a parent has to stand above its children: the
    // form first, the box before LabelInBox, the page control before its sheet. The struct itself
    // deletes none of the raw pointers.
    TForm form{"FormDemo"};
    TLabel* label = new TLabel(&form, "Label1");
    TButton* button = new TButton(&form, "ButtonOk");
    TGroupBox* box = new TGroupBox(&form, "GroupBox1");
    TLabel* inBox = new TLabel(box, "LabelInBox");
    TComboBox* combo = new TComboBox(box, "ComboUnits");
    TRadioGroup* radio = new TRadioGroup(&form, "RadioParity");
    TPageControl* pages = new TPageControl(&form, "PageControl1");
    TTabSheet* sheet = new TTabSheet(pages, "TabSheet1", "Лист");
    TChart* chart = new TChart(sheet, "ChartMassFlow");
    TMainMenu* menu = new TMainMenu(&form, "MainMenu1");
    TMenuItem* file = new TMenuItem(menu, "N1", "Файл");
    TMenuItem* exit = new TMenuItem(file, "N19", "Выход");
    TForm* inner = new TForm("FormInner", &form);
    // Has the same name as the outer form's label on purpose, so that a lookup by control name
    // alone would mix up the two.
    TLabel* innerLabel = new TLabel(inner, "Label1");

    CaptionForm()
    {
        label->SetCaption("Метка");
        innerLabel->SetCaption("Внутренняя");
        combo->SetItems({"кг", "т"});
        // Index 1 here and index 2 in the radio group are not the first item, so a switch that
        // reset the selection to 0 would be noticed.
        combo->SetItemIndex(1);
        radio->SetItems({"Нет", "Нечет", "Чёт"});
        radio->SetItemIndex(2);
    }
};

// Gives the tests a program folder of their own under the temporary directory, where
// SwitchLanguage finds the Kantrelo.ENU that a test has written. Until WriteModule or a copy puts
// one there, the folder has no module.
class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("kantrelo-vcl-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        SetProgramFolder(folder_);
    }
    void TearDown() override
    {
        // Later tests in the same process would otherwise start with English selected.
        SelectResourceModule(Language::Russian, {});
        fs::remove_all(folder_);
    }
    // Replaces the whole module. The temporary stream closes at the end of the statement, so the
    // text is on disk before a following SwitchLanguage reads it.
    void WriteModule(const std::string& text) { std::ofstream(folder_ / "Kantrelo.ENU") << text; }
    fs::path folder_;
};

TEST_F(LanguageSwitch, CaptionsAreAppliedByNameInTheFormsSection)
{
    // A section bears a form's name, and a form's own caption is the entry with that same name.
    // Item lists use the control's name plus ".Items", with items parted by a backslash and the
    // letter n as two characters; a real line break ends the entry. So the ComboUnits line gives
    // three items: kg, t and lb.
    WriteModule("[Strings]\n50=Title\n"
                "[FormDemo]\nFormDemo=Demo form\nLabel1=Label\nButtonOk=OK\nGroupBox1=Box\nLabelInBox=Inside\n"
                "ComboUnits.Items=kg\\nt\\nlb\nRadioParity=Parity\nRadioParity.Items=None\\nOdd\\nEven\n"
                "TabSheet1=Sheet\nChartMassFlow=Mass flow\nN1=File\nN19=Exit\n"
                "[FormInner]\nLabel1=Inner\n");
    // The form exists before the switch, so the test shows that forms already built are updated,
    // not just ones made later.
    CaptionForm f;
    ASSERT_TRUE(SwitchLanguage(Language::English));

    EXPECT_EQ(f.form.Caption(), "Demo form");
    EXPECT_EQ(f.label->Caption(), "Label");
    EXPECT_EQ(f.button->Caption(), "OK");
    EXPECT_EQ(f.box->Caption(), "Box");
    EXPECT_EQ(f.inBox->Caption(), "Inside"); // controls inside boxes are reached
    EXPECT_EQ(f.combo->Items(), (std::vector<std::string>{"kg", "t", "lb"}));
    // The list grows from two items to three while index 1 stays selected, so the choice moves
    // from "т" to its counterpart "t".
    EXPECT_EQ(f.combo->ItemIndex(), 1) << "the selection survives the new item list";
    EXPECT_EQ(f.radio->Caption(), "Parity");
    EXPECT_EQ(f.radio->Items(), (std::vector<std::string>{"None", "Odd", "Even"}));
    EXPECT_EQ(f.radio->ItemIndex(), 2);
    EXPECT_EQ(f.sheet->Caption(), "Sheet");
    EXPECT_EQ(f.chart->TitleLine(0), "Mass flow");
    EXPECT_EQ(f.file->Caption(), "File");
    EXPECT_EQ(f.exit->Caption(), "Exit");
    // Each form reads its own section: the nested form's Label1 is not the outer one's.
    EXPECT_EQ(f.innerLabel->Caption(), "Inner");
}

TEST_F(LanguageSwitch, MissingModuleOrEntryLeavesTheCaption)
{
    CaptionForm f;
    // Has to come before WriteModule, while the folder is still empty. A failed switch returns
    // false and leaves the texts as they were.
    EXPECT_FALSE(SwitchLanguage(Language::English)) << "no module written";
    EXPECT_EQ(f.label->Caption(), "Метка");

    // Names one control of many, so the label's old text shows that a missing entry does not blank
    // a caption.
    WriteModule("[FormDemo]\nButtonOk=OK\n");
    ASSERT_TRUE(SwitchLanguage(Language::English));
    EXPECT_EQ(f.button->Caption(), "OK");
    EXPECT_EQ(f.label->Caption(), "Метка") << "a control the module does not name keeps its text";
}

TEST_F(LanguageSwitch, TheShippedModuleLoads)
{
    // Copied into the test's program folder because the switch looks for the module there, not in
    // the source tree.
    fs::copy_file(fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU", folder_ / "Kantrelo.ENU");
    ASSERT_TRUE(SwitchLanguage(Language::English));
    EXPECT_EQ(LoadStr(50), "Service program VARDEX-Tavrin");
    // The string must come back with a real line break between its two sentences.
    EXPECT_EQ(LoadStr(140), "The page is not available in 'Offline' mode.\nDo you want to connect the flowmeter?");
    // The form's name is passed twice, as section and as entry, because this is the caption of the
    // form itself.
    EXPECT_EQ(LoadCaption("FormAbout", "FormAbout"), "About");
}

TEST_F(LanguageSwitch, RussianComesFromTheCompiledInTable)
{
    // The test takes its names from the first table entry, whichever that is, so it needs at least
    // one.
    if (RussianCaptions().empty())
        GTEST_SKIP() << "no compiled-in caption yet";
    const CaptionEntry& entry = RussianCaptions().front();
    TForm form(entry.form);
    // A label stands in for whatever kind of control the entry belongs to; form name and control
    // name are what the lookup goes by.
    auto* label = new TLabel(&form, entry.control);
    WriteModule(std::string("[") + entry.form + "]\n" + entry.control + "=English text\n");
    ASSERT_TRUE(SwitchLanguage(Language::English));
    EXPECT_EQ(label->Caption(), "English text");
    // Coming from English, the label holds "English text", so the table's caption can appear only
    // if the switch back applies it.
    ASSERT_TRUE(SwitchLanguage(Language::Russian));
    EXPECT_EQ(label->Caption(), entry.caption);
}

TEST(VclControl, VisibleAndEnabledAreTheControlsOwnFlags)
{
    EnsureGuiApp();
    TForm form("FormFlags");
    auto* box = new TGroupBox(&form, "Box");
    auto* label = new TLabel(box, "Label");
    EXPECT_FALSE(form.Visible());
    // Qt's own isVisible would be false here, because it also asks whether the parents are shown.
    // Visible reports the control's flag alone.
    EXPECT_TRUE(label->Visible()) << "a control on a form not yet shown is visible";
    box->SetVisible(false);
    EXPECT_TRUE(label->Visible()) << "hiding the box does not change the label's own flag";
    label->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    box->SetEnabled(false);
    // Enabled follows the same rule: disabling the box leaves the label's own flag on.
    EXPECT_TRUE(label->Enabled());
    EXPECT_FALSE(box->Enabled());

    form.Show();
    // Qt leaves a child hidden when it is created after its parent was shown, so the layer has to
    // show it itself.
    auto* late = new TLabel(&form, "Late");
    EXPECT_TRUE(late->Visible()) << "a control added to a shown form shows at once";
    EXPECT_TRUE(late->isVisible());
    // Showing the form must not switch on a control that was hidden beforehand.
    EXPECT_FALSE(label->Visible());
    form.Hide();
}

TEST(VclControl, ChildControlsInCreationOrderAndFoundByName)
{
    EnsureGuiApp();
    TForm form("FormChildren");
    auto* sheet = new TGroupBox(&form, "Sheet");
    auto* a = new TLabel(sheet, "A");
    auto* b = new TButton(sheet, "B");
    auto* c = new TGroupBox(sheet, "C");
    ASSERT_EQ(sheet->ControlCount(), 3);
    EXPECT_EQ(sheet->Controls(0), a);
    EXPECT_EQ(sheet->Controls(1), b);
    EXPECT_EQ(sheet->Controls(2), c);
    // An index just past the last child gives null instead of reading beyond the list.
    EXPECT_EQ(sheet->Controls(3), nullptr);
    EXPECT_EQ(b->Parent(), sheet);
    // B is a child of Sheet and not of the form, so the search has to go deeper than the form's
    // direct children.
    EXPECT_EQ(FindComponent(&form, "B"), b);
    EXPECT_EQ(TForm::FormOf(b), &form);
}

TEST(VclPageControl, HiddenTabsStillSelectPagesByIndex)
{
    EnsureGuiApp();
    TForm form("FormPages");
    auto* pages = new TPageControl(&form, "PageControl1");
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 4; ++i)
        sheets.push_back(new TTabSheet(pages, "Page" + std::to_string(i), "Page " + std::to_string(i)));
    // Counting starts after the sheets are added, so changes made while the pages were being set
    // up do not count.
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    for (TTabSheet* s : sheets)
        s->SetTabVisible(false);
    form.Show();
    // With all four tabs hidden the tab row takes no height, yet pages can still be chosen by
    // index.
    EXPECT_EQ(pages->TabHeight(), 0);
    pages->SetActivePageIndex(3);
    EXPECT_EQ(pages->ActivePage(), sheets[3]);
    EXPECT_EQ(pages->ActivePageIndex(), 3);
    EXPECT_EQ(sheets[2]->PageIndex(), 2);
    pages->SetActivePageIndex(57); // no such page: nothing changes
    EXPECT_EQ(pages->ActivePageIndex(), 3);
    // One visible tab is enough to bring the row back.
    sheets[1]->SetTabVisible(true);
    EXPECT_GT(pages->TabHeight(), 0);
    EXPECT_EQ(pages->ActivePageIndex(), 3) << "showing a tab does not switch pages";
    EXPECT_EQ(changes, 0) << "OnChange is the user's tab choice only";
    form.Hide();
}

// A sheet's first-show build runs once, before the sheet is the active page
// (so nothing shows it half built), and at once on a sheet already active;
// a user's tab pick runs it as the code's choice does.
TEST(VclPageControl, FirstShowBuildsRunOnceBeforeTheSheetIsActive)
{
    EnsureGuiApp();
    TForm form("FormPages");
    auto* pages = new TPageControl(&form, "PageControl1");
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 3; ++i)
        sheets.push_back(new TTabSheet(pages, "Page" + std::to_string(i), "Page " + std::to_string(i)));
    form.Show();
    std::vector<std::string> built;
    // The first sheet is active from the start, so this build has to wait. The check inside it
    // runs at the moment of building and proves that the sheet is not the active page yet.
    sheets[1]->BuildBeforeFirstShow([&] {
        EXPECT_NE(pages->ActivePage(), sheets[1]);
        built.push_back("1a");
    });
    // A second build on the same sheet is added to the first, and the two run in the order they
    // were given.
    sheets[1]->BuildBeforeFirstShow([&] { built.push_back("1b"); });
    sheets[0]->BuildBeforeFirstShow([&] { built.push_back("0"); });
    EXPECT_EQ(built, (std::vector<std::string>{"0"})) << "the active sheet builds at once";
    sheets[2]->BuildBeforeFirstShow([&] { built.push_back("2"); });
    // Goes to sheet 1, away and back; the return must not build it again, so 1a and 1b appear
    // once.
    pages->SetActivePageIndex(1);
    pages->SetActivePageIndex(0);
    pages->SetActivePageIndex(1);
    EXPECT_EQ(built, (std::vector<std::string>{"0", "1a", "1b"}));
    EXPECT_EQ(pages->ActivePage(), sheets[1]);
    // The user's tab pick goes the same way.
    int changes = 0;
    // Set after the switches made by code, so the single change counted below belongs to the tab
    // pick.
    pages->OnChange = [&](TObject*) { ++changes; };
    auto* tabs = pages->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Moves the inner tab bar directly, as a click on a tab would, and so goes round
    // SetActivePageIndex.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(built, (std::vector<std::string>{"0", "1a", "1b", "2"}));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    // Code that walks a sheet's controls builds it without showing it.
    auto* walked = new TTabSheet(pages, "Page3", "Page 3");
    walked->BuildBeforeFirstShow([&] { built.push_back("3"); });
    // True means that a waiting build was run; the second call finds nothing left and returns
    // false. Activating the sheet afterwards adds no second "3".
    EXPECT_TRUE(walked->BuildNow());
    EXPECT_FALSE(walked->BuildNow());
    pages->SetActivePage(walked);
    EXPECT_EQ(built, (std::vector<std::string>{"0", "1a", "1b", "2", "3"}));
    form.Hide();
}

// A scrolling sheet gets its scroll area when it is first shown; until then
// it asks for no layout, and the stack shows the first sheet in its own.
TEST(VclPageControl, ScrollingSheetsGetTheirScrollAreaWhenFirstShown)
{
    EnsureGuiApp();
    TForm form("FormPages");
    auto* pages = new TPageControl(&form, "PageControl1");
    pages->SetScrollingPages(true);
    std::vector<TTabSheet*> sheets;
    for (int i = 0; i < 3; ++i)
        sheets.push_back(new TTabSheet(pages, "Page" + std::to_string(i)));
    // QScrollArea puts its widget inside a viewport, so the area is the sheet's grandparent and
    // not its parent.
    const auto inScrollArea = [](TTabSheet* sheet) {
        QWidget* viewport = sheet->parentWidget();
        return viewport != nullptr && qobject_cast<QScrollArea*>(viewport->parentWidget()) != nullptr;
    };
    auto* label = new TLabel(sheets[2], "Label2"); // made before the sheet has its area
    auto* edit = new TEdit(sheets[2], "Edit2");
    auto* after = new TButton(&form, "ButtonAfter"); // made after the pages
    // The focus chain is a ring that begins and ends at the form. Widgets that take no focus are
    // left out, which leaves the order for Tab.
    const auto tabOrder = [&] {
        std::vector<QWidget*> order;
        for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
            if (w->focusPolicy() != Qt::NoFocus)
                order.push_back(w);
        return order;
    };
    // The first sheet is the current page and has its area even before the form is shown.
    EXPECT_TRUE(inScrollArea(sheets[0]));
    EXPECT_FALSE(inScrollArea(sheets[1]));
    EXPECT_FALSE(inScrollArea(sheets[2]));
    form.Show();
    pages->SetActivePageIndex(2);
    EXPECT_TRUE(inScrollArea(sheets[2]));
    // Sheet 1 is skipped on the way from 0 to 2, so it still has no area, and its page index must
    // nevertheless stay 1.
    EXPECT_FALSE(inScrollArea(sheets[1]));
    EXPECT_EQ(pages->ActivePage(), sheets[2]);
    EXPECT_EQ(sheets[1]->PageIndex(), 1);
    EXPECT_TRUE(label->isVisible());
    // The area and its viewport now lie between label and form, and the walk up to the form has to
    // pass through them.
    EXPECT_EQ(TForm::FormOf(label), &form);
    // Tab reaches the new area, then the sheet's edit, before what was made
    // after the pages, as when the area was made with its sheet.
    const std::vector<QWidget*> order = tabOrder();
    // A widget missing from the chain gets the size of the list, so a lost edit cannot pass the
    // less-than check below.
    const auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    // Two steps up from the sheet is its scroll area, which takes focus itself and comes directly
    // before the edit.
    EXPECT_EQ(at(edit), at(sheets[2]->parentWidget()->parentWidget()) + 1);
    EXPECT_LT(at(edit), at(after));
    pages->SetActivePageIndex(0);
    EXPECT_EQ(pages->ActivePage(), sheets[0]);
    pages->SetActivePageIndex(2);
    EXPECT_EQ(pages->ActivePage(), sheets[2]) << "a sheet keeps the area it got";
    form.Hide();
}

// A page that rested while others were shown is drawn in full when it comes
// back, what changed on it meanwhile included, scrolling or not.
TEST(VclPageControl, APageShownAgainAfterRestingIsDrawn)
{
    EnsureGuiApp();
    // Counts the paint events of the widget it watches. It returns false so that the widget still
    // receives them and really draws.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    for (const bool scrolling : {false, true}) {
        TForm form("FormPages");
        form.resize(400, 300);
        auto* pages = new TPageControl(&form, "PageControl1");
        pages->SetBounds(0, 0, 400, 300);
        pages->SetScrollingPages(scrolling);
        std::vector<TLabel*> labels;
        for (int i = 0; i < 3; ++i) {
            auto* sheet = new TTabSheet(pages, "Page" + std::to_string(i));
            labels.push_back(new TLabel(sheet, "Label" + std::to_string(i)));
            labels.back()->SetBounds(10, 10, 200, 20);
            labels.back()->SetCaption("page " + std::to_string(i));
        }
        form.Show();
        QCoreApplication::processEvents();
        // Page 0 is shown first, so each step changes the page. Page 1 comes up twice, once fresh
        // and once after a rest, and page 0 also returns after a rest.
        for (const int page : {1, 2, 0, 1}) {
            // A new counter for each step keeps earlier paints out of the count.
            PaintCount count;
            labels[page]->installEventFilter(&count);
            // Changed while the page is still hidden, so the page has something new to draw when
            // it comes back.
            labels[page]->SetCaption("again " + std::to_string(page));
            pages->SetActivePageIndex(page);
            // The paint comes through the event loop at no fixed moment. The loop ends with the
            // first one, and the ten seconds matter only when none arrives.
            const QDeadlineTimer limit(10000);
            while (count.paints == 0 && !limit.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            EXPECT_GT(count.paints, 0) << "page " << page << (scrolling ? ", scrolling" : "");
            EXPECT_TRUE(labels[page]->isVisible());
            labels[page]->removeEventFilter(&count);
        }
        form.Hide();
    }
}

// Work left for the first paint runs after it: not while the form is being
// shown, and at the next pass of the loop once it has been painted.
TEST(VclForm, WorkAfterTheFirstPaintWaitsForThePaint)
{
    EnsureGuiApp();
    TForm form("FormMain");
    form.resize(200, 100);
    std::vector<std::string> order;
    form.OnShow = [&](TObject*) {
        order.push_back("show");
        // Asked for during OnShow, before anything can have been painted. The text it records
        // tells whether the window was exposed when the work ran.
        form.AfterFirstPaint([&] { order.push_back(form.windowHandle()->isExposed() ? "work, exposed" : "work"); });
    };
    form.Show();
    // No events have been processed since Show, so the work must still be waiting.
    EXPECT_EQ(order, (std::vector<std::string>{"show"}));
    for (QDeadlineTimer deadline(30000); order.size() < 2 && !deadline.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(order, (std::vector<std::string>{"show", "work, exposed"}));
    // The form has been painted by now, but the work is still queued: the size stays 2 until the
    // next processEvents.
    form.AfterFirstPaint([&] { order.push_back("later"); });
    EXPECT_EQ(order.size(), 2u) << "queued even when painted already";
    QApplication::processEvents();
    EXPECT_EQ(order.back(), "later");
    form.Hide();
}

// A dialog's contents are made once, before its first show in any of the
// ways a form is shown, or when asked for first; the show sees them laid out.
TEST(VclForm, ContentsLeftForTheFirstShowAreMadeOnceBeforeIt)
{
    EnsureGuiApp();
    TForm owner("FormOwner");
    int builds = 0;
    TLabel* made = nullptr;
    // Returns the build function for one dialog. It keeps a reference to that form, so it must not
    // run after the form is gone.
    auto contentsOf = [&](TForm& form) {
        return [&] {
            ++builds;
            made = new TLabel(&form, "Label1");
            made->SetCaption("inside");
        };
    };
    struct Way {
        const char* name;
        std::function<void(TForm&)> show;
    };
    const Way ways[] = {
        {"Show", [](TForm& f) { f.Show(); }},
        {"ShowModal", [](TForm& f) { f.ShowModal(); }},
        {"setVisible", [](TForm& f) { f.setVisible(true); }},
        {"EnsureBuilt", [](TForm& f) { f.EnsureBuilt(); }},
    };
    int modalSaw = mrNone;
    // Stands in for the modal loop, so ShowModal returns without anybody closing the dialog. It
    // answers mrOk if the label exists and is visible at that moment, otherwise mrAbort, and keeps
    // the answer in modalSaw.
    SetModalRunner([&](TForm&) { return modalSaw = made != nullptr && made->isVisible() ? mrOk : mrAbort; });
    for (const Way& way : ways) {
        builds = 0;
        made = nullptr;
        // A new dialog for each way, because contents already built could not show what the next
        // way does.
        TForm dialog("FormDialog", &owner);
        dialog.BuildContentsWhenNeeded(contentsOf(dialog));
        EXPECT_FALSE(dialog.ContentsBuilt()) << way.name;
        EXPECT_EQ(builds, 0) << way.name;
        way.show(dialog);
        EXPECT_TRUE(dialog.ContentsBuilt()) << way.name;
        ASSERT_NE(made, nullptr) << way.name;
        // EnsureBuilt builds without showing, and ShowModal has hidden the dialog again by now, so
        // this check is for the ways that leave it open.
        if (dialog.isVisible()) {
            EXPECT_TRUE(made->isVisible()) << way.name;
        }
        if (std::string(way.name) == "ShowModal") {
            EXPECT_EQ(modalSaw, mrOk) << "the modal form is shown with its contents";
        }
        // Another show and another request must both find the contents in place, which keeps the
        // count at 1.
        dialog.Hide();
        dialog.Show();
        dialog.EnsureBuilt();
        EXPECT_EQ(builds, 1) << way.name;
        dialog.Hide();
    }
    // Puts the real modal loop back; the next test depends on it.
    SetModalRunner(nullptr);
}

TEST(VclForm, ModalResultComesFromTheButtonThatClosed)
{
    EnsureGuiApp();
    TForm owner("FormOwner");
    TForm dialog("FormDialog", &owner);
    auto* ok = new TButton(&dialog, "Button1");
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(&dialog, "Button2");
    cancel->ModalResult = mrCancel;
    cancel->Cancel = true;
    int shown = 0;
    dialog.OnShow = [&](TObject*) { ++shown; };

    // Queued first, because ShowModal blocks until the click ends its loop. The button is also the
    // timer's context, so the click is dropped if the button is destroyed.
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    // The same dialog is run again and must not still carry mrOk from the first run.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel) << "closed without a button";
    EXPECT_EQ(shown, 2);

    TCloseAction asked = TCloseAction::caHide;
    // The handler receives the proposed action by reference: it notes the caHide it was offered
    // and then refuses the close by writing caNone.
    dialog.OnClose = [&](TObject*, TCloseAction& action) {
        asked = action;
        action = TCloseAction::caNone;
    };
    dialog.Show();
    dialog.Close();
    EXPECT_EQ(asked, TCloseAction::caHide);
    EXPECT_TRUE(dialog.isVisible()) << "caNone keeps the form open";
    // Without the handler the default caHide applies, and the next Close hides the form.
    dialog.OnClose = nullptr;
    dialog.Close();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(VclForm, ARunnerStandsInForTheModalLoop)
{
    EnsureGuiApp();
    TForm dialog("FormAbout");
    std::vector<std::string> events;
    dialog.OnShow = [&](TObject*) { events.push_back("show"); };
    dialog.OnHide = [&](TObject*) { events.push_back("hide"); };
    SetModalRunner([&](TForm& form) {
        // Records whether the form is already visible when the runner starts. The expected list
        // puts the runner between OnShow and OnHide.
        events.push_back("run " + form.Name() + (form.isVisible() ? " shown" : " hidden"));
        return mrOk;
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    SetModalRunner(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"show", "run FormAbout shown", "hide"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST(VclExceptionDialog, AThrowingHandlerIsShownAndTheProgramGoesOn)
{
    EnsureGuiApp();
    ScriptedDialogs().Reset();
    TForm form("FormThrow");
    auto* button = new TButton(&form, "Button1");
    int after = 0;
    // The exception must not leave click(), or the test would end here. Its text is expected in a
    // box with an OK button and the stop icon.
    button->OnClick = [](TObject*) { throw std::runtime_error("Parameter is not determined; Function X()"); };
    button->click();
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Parameter is not determined; Function X()");
    EXPECT_EQ(shown[0].flags, unsigned(MB_OK | MB_ICONSTOP));

    // A thrown int carries no message, so the box still appears but with an empty text.
    button->OnClick = [](TObject*) { throw 42; }; // not a std::exception
    button->click();
    shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "");

    // A handler that replaces itself while it runs still finishes.
    button->OnClick = [&](TObject*) {
        // Clearing OnClick drops the function that is running at this moment. The increment after
        // it still uses the captured references, so the layer must keep the running handler alive
        // until it returns.
        button->OnClick = nullptr;
        ++after;
    };
    button->click();
    EXPECT_EQ(after, 1);
}

// The application object is the last guard: an exception that some Qt event
// code lets through is shown there and the event loop goes on.
TEST(VclExceptionDialog, TheApplicationCatchesWhatAnEventLetsThrough)
{
    EnsureGuiApp();
    ScriptedDialogs().Reset();
    // Throws from event() itself, so no control's OnClick handling stands between the exception
    // and the application object.
    struct Thrower : QObject {
        bool event(QEvent*) override { throw std::runtime_error("Invalid Tree View! Function FillTreeView"); }
    } thrower;
    QEvent event(QEvent::User);
    // The call returns false, as for an event nobody handled, and the exception does not reach the
    // test.
    EXPECT_FALSE(QApplication::sendEvent(&thrower, &event));
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Invalid Tree View! Function FillTreeView");
}
} // namespace
