/*
 * Drives the small windows of the program as a user would: connecting, journal files, supported
 * versions, the about box and the modal dialogs. The tests mostly call handlers or click buttons
 * directly and then read captions, lines and visibility. Modal dialogs need their input scheduled
 * before they open, as ShowModal doesn't return until they close. One test at the end checks a
 * static function and needs no window.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTimer>

#include "app/AboutForm.h"
#include "app/ConnectingForm.h"
#include "app/CurCalibrForm.h"
#include "app/FormatsForm.h"
#include "app/LogFilesForm.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "device/SupportedVersions.h"
#include "gui/MainWindowFixture.h"
#include "platform/DateTime.h"

namespace {
using SmallForms = MainWindowTest;

// The key goes where the user's key would: to the widget with the focus.
void PressEscape(QWidget* target)
{
    // sendEvent delivers the key at once and doesn't take ownership, so the event can live on the
    // stack and the effect is visible as soon as the call returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Follows the window through its states: connecting, failed, closed by its button, then shown
// again as if new.
TEST_F(SmallForms, ConnectingWindowCyclesItsDotsAndItsButtonGoesOffLine)
{
    Start();
    FormConnecting->Show();
    EXPECT_TRUE(FormConnecting->Timer1->Running());
    EXPECT_EQ(FormConnecting->Label1->Caption(), "Подключение");
    EXPECT_EQ(FormConnecting->Button1->Caption(), "Отмена");
    EXPECT_FALSE(FormConnecting->Label3->Visible());
    std::vector<std::string> dots;
    // The handler is called directly, so no time has to pass. Five steps cover the whole cycle of
    // four captions and show that it starts again with one dot.
    for (int i = 0; i < 5; ++i) {
        FormConnecting->Timer1Timer(nullptr);
        dots.push_back(FormConnecting->Label2->Caption());
    }
    EXPECT_EQ(dots, (std::vector<std::string>{".", "..", "...", "", "."}));

    ShowConnectFailed();
    EXPECT_FALSE(FormConnecting->Timer1->Running());
    EXPECT_EQ(FormConnecting->Label1->Caption(), "Ошибка");
    EXPECT_EQ(FormConnecting->Button1->Caption(), "Закрыть");
    EXPECT_TRUE(FormConnecting->Label3->Visible());
    EXPECT_FALSE(FormConnecting->Label2->Visible());

    bool wentOffline = false;
    // Replaces the action with a flag, so the test sees that the button asked to go off line
    // without anything else happening.
    FormConnecting->GoOffline = [&] { wentOffline = true; };
    FormConnecting->Button1->Click();
    EXPECT_TRUE(wentOffline);
    EXPECT_FALSE(FormConnecting->isVisible());

    // The next show starts over in the connecting state.
    FormConnecting->Show();
    EXPECT_EQ(FormConnecting->Label1->Caption(), "Подключение");
    EXPECT_TRUE(FormConnecting->Label2->Visible());
    FormConnecting->Hide();
    EXPECT_FALSE(FormConnecting->Timer1->Running());
}

TEST_F(SmallForms, JournalViewerRefusesTodaysFileAndShowsAnEarlierOne)
{
    Start();
    const auto logs = folder / "Logs";
    // The Russian word is written as single bytes in Windows-1251, not UTF-8, so the viewer has to
    // convert it. The closing line break must not yield a third, empty line.
    WriteFile(logs / "2026_01_05.txt", "10:00:00 --> [inf] \xCF\xF3\xF1\xEA\r\n10:00:01 --> [err] x\r\n");
    // Fixes the current day to the one in the second file's name, so the result doesn't depend on
    // when the test runs.
    FormLogFiles->Today = [] { return *StrToDateTime("06.01.2026 08:00:00"); };
    WriteFile(logs / "2026_01_06.txt", "today\r\n");
    FormLogFiles->FillFileList();
    const auto items = FormLogFiles->FileListBox1->Items();
    // At least two, not exactly two, as the folder may hold other journals besides the ones
    // written here.
    ASSERT_GE(items.size(), 2u);

    const auto pick = [&](const std::string& name) {
        // Setting the index alone isn't relied on to open the file; the click handler is called
        // after it, as a mouse click would.
        FormLogFiles->FileListBox1->SetItemIndex(
            static_cast<int>(std::find(items.begin(), items.end(), name) - items.begin()));
        FormLogFiles->FileListBox1Click(nullptr);
    };
    pick("2026_01_05.txt");
    EXPECT_EQ(FormLogFiles->Memo1->Lines(),
              (std::vector<std::string>{"10:00:00 --> [inf] Пуск", "10:00:01 --> [err] x"}));
    // Has to come after the earlier file: the two lines still in the view afterwards show that a
    // refusal leaves the text alone.
    pick("2026_01_06.txt");
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Данный файл используется для записи текущего журнала");
    EXPECT_EQ(FormLogFiles->Memo1->LineCount(), 2); // the view stays as it was
}

TEST_F(SmallForms, SupportedVersionsShowsThreeGroupsPartedByOneEmptyLine)
{
    Start();
    Form_SupportedVersions->Show();
    const auto lines = Form_SupportedVersions->Memo1->Lines();
    const auto count = [](const std::string& text) {
        // Counts line breaks, which equals the number of lines as long as each line of the text
        // ends with one.
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    const std::size_t pm = count(GetSupportedPmVersionsText());
    const std::size_t mm = count(GetSupportedMmVersionsText());
    const std::size_t boards = count(GetSupportedDspBoardsText());
    // With 3, 2 and 1 lines, for example, there would be 3 + 1 + 2 + 1 + 1 = 8 lines, and the
    // empty ones would have the indexes 3 and 6.
    ASSERT_EQ(lines.size(), pm + 1 + mm + 1 + boards);
    EXPECT_EQ(lines[pm], "");
    EXPECT_EQ(lines[pm + 1 + mm], "");
    EXPECT_NE(lines[0], "");
    EXPECT_EQ(Form_SupportedVersions->Memo1->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont))
        << "the lists align in columns";
    Form_SupportedVersions->Hide();
}

TEST_F(SmallForms, AboutBoxTakesItsTextsFromTheLanguageAtEachShow)
{
    CopyLanguageModule();
    Start();
    FormAbout->Show();
    EXPECT_EQ(FormAbout->DeviceNameLbl->Caption(), "ВАРДЕКС-Таврин");
    EXPECT_EQ(FormAbout->lblAccessLevel->Caption(), "Пользователь");
    // The notice is made from a pattern; a "%s" still in it would mean that its value was never
    // filled in.
    EXPECT_EQ(FormAbout->lblNotice->Caption().find("%s"), std::string::npos);
    // No address is known: no link rather than a placeholder.
    EXPECT_FALSE(FormAbout->SiteLinkLbl->Visible());
    FormAbout->Hide();
    // Switched while the box is hidden, so the English texts below must have been in place by the
    // next show.
    Main().MenuEnglish->Click();
    FormAbout->Show();
    EXPECT_EQ(FormAbout->DeviceNameLbl->Caption(), "VARDEX-Tavrin");
    EXPECT_EQ(FormAbout->Label2->Caption(), "Mass flowmeter");
    EXPECT_EQ(FormAbout->lblAccessLevel->Caption(), "User");
    EXPECT_FALSE(FormAbout->SiteLinkLbl->Visible());
    FormAbout->Hide();
}

// Escape is the way out of every dialog, whatever it has for a Cancel
// button; the journal viewer also has a button to close it.
TEST_F(SmallForms, EscapeClosesEveryDialogAndTheMainWindowStays)
{
    Start();
    TForm* dialogs[] = {FormFormats, FormLogFiles, FormAbout, Form_SupportedVersions, FormSetupCom, FormCurCalibr};
    for (TForm* form : dialogs) {
        // Asserted first, since the timers and ShowModal below all use the form.
        ASSERT_NE(form, nullptr);
        bool escaped = false;
        // Scheduled before ShowModal, which blocks; the timer then fires inside the dialog's own
        // event loop. Capturing by reference works because the locals outlive that loop.
        QTimer::singleShot(0, form, [&] {
            QWidget* target = form->focusWidget() ? form->focusWidget() : form;
            PressEscape(target);
            // Read straight after the key. Without it, a dialog closed only by the guard timer
            // would look the same once ShowModal had returned.
            escaped = !form->isVisible();
        });
        // Takes the form by value, because this timer is still pending when the loop has moved on
        // to the next dialog.
        QTimer::singleShot(20000, form, [form] { form->hide(); }); // a hang guard only
        EXPECT_EQ(form->ShowModal(), mrCancel) << form->Name();
        EXPECT_TRUE(escaped) << form->Name() << " stayed open on Escape";
    }

    // The same pattern with the button in place of the key, and again noted inside the callback so
    // the guard can't be mistaken for the button.
    bool closed = false;
    QTimer::singleShot(0, FormLogFiles, [&] {
        FormLogFiles->Button1->Click();
        closed = !FormLogFiles->isVisible();
    });
    QTimer::singleShot(20000, FormLogFiles, [] { FormLogFiles->hide(); });
    FormLogFiles->ShowModal();
    EXPECT_TRUE(closed) << "the journal viewer's own button closes it";
    EXPECT_EQ(FormLogFiles->Button1->Caption(), "Закрыть");

    // The main window isn't a dialog, so the same key must not close it.
    PressEscape(&Main());
    EXPECT_TRUE(Main().isVisible());
}

// Accepts http and https only. A file address, a bare path, a script address and an empty text
// must each be turned down, as the function decides what gets passed on to be opened.
TEST(AboutLink, OnlyWebAddressesAreHandedToTheDesktop)
{
    EXPECT_TRUE(TFormAbout::IsWebAddress("https://www.example.com/"));
    EXPECT_TRUE(TFormAbout::IsWebAddress("http://example.org/service"));
    EXPECT_FALSE(TFormAbout::IsWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(TFormAbout::IsWebAddress("/usr/bin/xterm"));
    EXPECT_FALSE(TFormAbout::IsWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(TFormAbout::IsWebAddress(""));
}
} // namespace
