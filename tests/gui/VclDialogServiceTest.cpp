/*
 * Checks the Qt dialog service against real message boxes and input dialogs. Both calls block in
 * an event loop of their own, so a test queues its answer on a zero timer first; the timer then
 * fires inside that loop, reads the open dialog and closes it. The worker thread's test polls for
 * the box instead, because it cannot know when the box will open. The resource module is shared by
 * the whole process, so the fixture goes back to Russian after each test.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "gui/GuiTestApp.h"
#include "platform/StringTable.h"
#include "platform/vcl/QtDialogService.h"

namespace {
// Holds what was read off a box while it was open. The queued lambda writes here through a
// reference, so the object must live until the box has been answered.
struct SeenBox {
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text, title;
};

// Looks at the open message box once the event loop runs inside it, and
// presses the button with the given text (Escape when empty).
void AnswerBoxLater(SeenBox& seen, const QString& press)
{
    // Has to be queued before the blocking call. The text to press is captured by copy, since the
    // caller's string may be gone when the timer fires.
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.icon = box->icon();
        seen.text = box->text();
        seen.title = box->windowTitle();
        QAbstractButton* target = nullptr;
        // The loop goes on after a match so that the list of captions is complete; the click waits
        // until after it because it ends the dialog.
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (b->text() == press)
                target = b;
        }
        if (target) {
            target->click();
        } else {
            // A text that matches no button ends up here too, not just an empty one.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        }
    });
}

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApp(); }
    void TearDown() override { SelectResourceModule(Language::Russian, {}); }
    QtDialogService service;
};

TEST_F(QtDialogs, FlagsGiveButtonSetIconAndAnswer)
{
    // A row without an icon flag expects NoIcon, and MB_ICONERROR and MB_ICONSTOP both expect
    // Critical.
    struct Case {
        unsigned flags;
        QStringList buttons;
        QMessageBox::Icon icon;
        QString press;
        int answer;
    } cases[] = {
        {MB_OK, {"ОК"}, QMessageBox::NoIcon, "ОК", IDOK},
        {MB_OKCANCEL | MB_ICONWARNING, {"ОК", "Отмена"}, QMessageBox::Warning, "Отмена", IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, {"Да", "Нет"}, QMessageBox::Question, "Нет", IDNO},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, {"Да", "Нет", "Отмена"}, QMessageBox::Information, "Да", IDYES},
        {MB_RETRYCANCEL | MB_ICONERROR, {"Повтор", "Отмена"}, QMessageBox::Critical, "Повтор", IDRETRY},
        {MB_ABORTRETRYIGNORE, {"Прервать", "Повтор", "Пропустить"}, QMessageBox::NoIcon, "Пропустить", IDIGNORE},
        // Escape: Cancel where the set has one, OK where it is the only button.
        {MB_OKCANCEL, {"ОК", "Отмена"}, QMessageBox::NoIcon, "", IDCANCEL},
        {MB_OK | MB_ICONSTOP, {"ОК"}, QMessageBox::Critical, "", IDOK},
    };
    for (const Case& c : cases) {
        SeenBox seen;
        AnswerBoxLater(seen, c.press);
        // Returns once the queued answer has closed the box, so seen is filled in by the checks
        // that follow.
        EXPECT_EQ(service.MessageBox("Желаете подключить расходомер?", "Kantrelo", c.flags), c.answer)
            << std::hex << c.flags;
        // Both lists are sorted so that the set of captions counts and not the order in which the
        // box returns them.
        QStringList sorted = seen.buttons, expected = c.buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << std::hex << c.flags;
        EXPECT_EQ(seen.icon, c.icon) << std::hex << c.flags;
        EXPECT_EQ(seen.text, QString::fromUtf8("Желаете подключить расходомер?"));
        EXPECT_EQ(seen.title, "Kantrelo");
    }
}

TEST_F(QtDialogs, ButtonTextsFollowTheLanguage)
{
    // The process id keeps parallel runs apart. The file is written in a block of its own, which
    // closes the stream before the module is read. It holds string 50 alone, so "Yes" and "No"
    // cannot come from it.
    const auto enu = std::filesystem::temp_directory_path() / ("kantrelo-dlg-" + std::to_string(::getpid()) + ".ENU");
    { std::ofstream(enu) << "[Strings]\n50=Title\n"; }
    ASSERT_TRUE(SelectResourceModule(Language::English, enu));
    SeenBox seen;
    AnswerBoxLater(seen, "No");
    EXPECT_EQ(service.MessageBox("Connect?", "Kantrelo", MB_YESNO), IDNO);
    EXPECT_TRUE(seen.buttons.contains("Yes"));
    std::filesystem::remove(enu);
}

TEST_F(QtDialogs, AWorkersBoxIsShownByTheMainThreadAndOnlyTheWorkerWaits)
{
    SeenBox seen;
    // Zero stands for no answer yet, which works because the expected IDNO is not zero.
    std::atomic<int> answer{0};
    std::atomic<bool> boxShown{false};
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // The timer fires every millisecond while the box is open. The flag lets one answer be
        // queued; a second would find no box and fail its assertion.
        if (!boxShown && qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxShown = true;
            AnswerBoxLater(seen, "Нет");
        }
    });
    watcher.start(1);
    std::thread worker([&] { answer = service.MessageBox("Нет ответа", "Kantrelo", MB_YESNO); });
    // The main thread must keep its event loop turning here, since it shows the box. Joining the
    // worker first would leave both threads waiting for each other.
    EXPECT_TRUE(SpinUntil([&] { return answer.load() != 0; }));
    worker.join();
    EXPECT_EQ(answer.load(), IDNO);
}

TEST_F(QtDialogs, InputQueryGivesTheTextOrNothing)
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->textValue(), "1000");
        dialog->setTextValue("2500");
        dialog->accept();
    });
    EXPECT_EQ(service.InputQuery("Kantrelo", "Задайте интервал опроса, мс", "1000"), "2500");
    // Closing without accepting must give no value at all, rather than the initial "1000".
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(service.InputQuery("Kantrelo", "?", "1000"), std::nullopt);
}

// The window manager writes the title in the frame beside its buttons: the
// box is wide enough for the program's long title to read whole there, in
// each language, as common window managers draw it (bold, two points larger
// than the program's text, beside four buttons), and fits a 1024 x 768 screen.
TEST_F(QtDialogs, InputQueryIsWideEnoughForItsTitle)
{
    const std::filesystem::path enu = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU";
    for (const Language language : {Language::Russian, Language::English}) {
        ASSERT_TRUE(SelectResourceModule(language, enu));
        // Loaded after the module is selected, because string 50 differs by language.
        const QString title = QString::fromStdString(LoadStr(50));
        // Stays 0 if the lambda finds no dialog, and then the minimum width check fails as well.
        int width = 0;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            width = dialog->width();
            // Pictures are written just when this variable is set, for example
            // poll-interval-ru.png in the folder it names.
            if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
                dialog->grab().save(QString::fromUtf8(dir) + "/poll-interval-" +
                                    (language == Language::English ? "en" : "ru") + ".png");
            dialog->close();
        });
        service.InputQuery(title.toStdString(), LoadStr(143), "1000");
        QFont frameFont = QApplication::font("QMdiSubWindowTitleBar");
        frameFont.setBold(true);
        frameFont.setPointSizeF(frameFont.pointSizeF() + 2);
        // Four buttons at 24 pixels add 96, so a title 500 pixels wide needs a dialog of at least
        // 596.
        EXPECT_GE(width, QFontMetrics(frameFont).horizontalAdvance(title) + 4 * 24) << title.toStdString();
        EXPECT_LE(width, 1024) << title.toStdString();
    }
}
} // namespace
