/*
 * Measures the main window and several smaller forms offscreen, to catch controls that are hidden,
 * cut or pushed outside their window. Each test starts the program, shows a form and passes it to
 * Grab, which lets pending layout and paint events run before the geometry is compared with Qt's
 * size hints. The pictures themselves are only checked for not being null.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <cstdlib>

#include "app/AboutForm.h"
#include "app/ConnectingForm.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "platform/vcl/Label.h"
#include "gui/MainWindowFixture.h"
#include "lib/Journal.h"

namespace {
// Grabs a form offscreen. With KANTRELO_SHOTS_DIR set the picture is kept
// there for a person to look at.
QImage Grab(QWidget& widget, const char* file)
{
    QApplication::processEvents();
    QImage image = widget.grab().toImage();
    // With the variable unset nothing is written, and the tests work on the returned image alone.
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        image.save(QString::fromUtf8(dir) + "/" + file);
    return image;
}

// Tells whether the child's whole box lies in the window. The window must be an ancestor of the
// child, as mapTo requires. A child 100 wide at x = 1200 in a window 1280 wide is not inside,
// since it would end at 1300.
bool Inside(const QWidget& child, const QWidget& window)
{
    const QRect box(child.mapTo(&window, QPoint(0, 0)), child.size());
    return window.rect().contains(box);
}

using MainWindowShot = MainWindowTest;

TEST_F(MainWindowShot, FrameFitsA1280x800ScreenWithEveryPartInView)
{
    Start();
    Main().resize(1280, 760);
    WriteToLog("Открыт порт ttyUSB0", LogInfo);
    const QImage shot = Grab(Main(), "main-window.png");
    ASSERT_FALSE(shot.isNull());
    // The resize above cannot prove the fit by itself: a layout needing more than 1280 x 760 would
    // just keep the window larger, so the minimum is compared as well.
    EXPECT_LE(Main().minimumSizeHint().width(), 1280);
    EXPECT_LE(Main().minimumSizeHint().height(), 760);

    QWidget* parts[] = {Main().TreeView1, Main().PageControl1, Main().PanelSave, Main().GroupBox6,
                        Main().ListBoxLog, Main().StatusBar1};
    for (QWidget* part : parts) {
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
        EXPECT_TRUE(Inside(*part, Main())) << part->objectName().toStdString();
    }
    for (const IndicatorField& field : Main().Indicators) {
        // The selector may be up to 4 pixels narrower than its preferred width.
        EXPECT_TRUE(Inside(*field.group, Main()));
        // The chosen quantity must be readable in full.
        EXPECT_GE(field.selector->width(), field.selector->sizeHint().width() - 4);
    }
    // The page area takes the room: most of the width beside the tree.
    EXPECT_GT(Main().PageControl1->width(), 800);
    EXPECT_GT(Main().PageControl1->height(), 350);
    // The tree as wide as its names need, every node open.
    TTreeView* tree = Main().TreeView1;
    // Count is read again on each pass, and children of a closed node would not count towards the
    // column's width, so the nodes are opened before measuring.
    for (int i = 0; i < tree->Count(); ++i)
        tree->Item(i)->SetExpanded(true);
    QApplication::processEvents();
    // QTreeView makes sizeHintForColumn protected, while its base class has it public, so the call
    // goes through a base pointer.
    const QAbstractItemView* view = tree;
    EXPECT_GE(tree->viewport()->width(), view->sizeHintForColumn(0));
}

// A separator is a line only: a style draws a separator's text beside it.
TEST_F(MainWindowShot, MenuSeparatorsAreLinesWithoutText)
{
    Start();
    QMenu* file = Main().N1->Action()->menu();
    ASSERT_NE(file, nullptr);
    // Unlike exec, popup returns at once, so the menu can be grabbed while it is open.
    file->popup(Main().mapToGlobal(QPoint(0, 0)));
    Grab(*file, "file-menu.png");
    file->hide();
    int separators = 0;
    for (QAction* menu : Main().MainMenu1->actions())
        if (menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->isSeparator()) {
                    ++separators;
                    EXPECT_TRUE(item->text().isEmpty()) << menu->text().toStdString();
                }
    // Without this check a menu bar with no separators at all would pass, because the loop would
    // have compared nothing.
    EXPECT_GT(separators, 0);
}

TEST_F(MainWindowShot, SetupFormShowsEveryControlUncut)
{
    Start();
    FormSetupCom->Show();
    const QImage shot = Grab(*FormSetupCom, "setup-form.png");
    ASSERT_FALSE(shot.isNull());
    QWidget* parts[] = {FormSetupCom->EditAddress, FormSetupCom->ButtonSearch, FormSetupCom->ComboBoxManual,
                        FormSetupCom->ButtonSearchPort, FormSetupCom->ComboBaudRate, FormSetupCom->EditAnsDelay,
                        FormSetupCom->RadioGroupParity, FormSetupCom->ButtonInit, FormSetupCom->ButtonSave,
                        FormSetupCom->Button3};
    for (QWidget* part : parts) {
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
        EXPECT_TRUE(Inside(*part, *FormSetupCom)) << part->objectName().toStdString();
        // A control narrower than its minimum hint would cut its text even though its box lies
        // inside the form.
        EXPECT_GE(part->width(), part->minimumSizeHint().width()) << part->objectName().toStdString();
    }
    // These two controls belong to the form but must stay hidden when it is opened this way.
    EXPECT_FALSE(FormSetupCom->IsMMChk->isVisible());
    EXPECT_FALSE(FormSetupCom->GroupBox3->isVisible());
    FormSetupCom->Hide();
}
TEST_F(MainWindowShot, SmallFormsShowTheirTextsUncut)
{
    Start();
    struct Shot {
        TForm* form;
        const char* file;
    };
    for (const Shot& shot : {Shot{FormAbout, "about.png"}, Shot{FormConnecting, "connecting.png"},
                             Shot{Form_SupportedVersions, "supported-versions.png"}}) {
        shot.form->Show();
        ASSERT_FALSE(Grab(*shot.form, shot.file).isNull());
        for (TLabel* label : shot.form->findChildren<TLabel*>()) {
            // Hidden labels are skipped, as their size says nothing about what the user sees.
            if (label->isVisible()) {
                EXPECT_GE(label->width(), label->minimumSizeHint().width())
                    << shot.file << " " << label->Name() << ": " << label->Caption();
            }
        }
        shot.form->Hide();
    }
}
} // namespace
