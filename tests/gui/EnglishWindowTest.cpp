// What a user who chose English sees: no Russian text in any form, and Qt's
// own dialogs in the program's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <cstdlib>
#include <set>

#include "app/FeaturePages.h"
#include "app/FormatsForm.h"
#include "app/SetupComForm.h"
#include "pages/ChartsPage.h"
#include "pages/RegisterPagesFeature.h"
#include "gui/MainWindowFixture.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Language.h"

namespace {
bool HasCyrillic(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    return false;
}

// Device data, not captions: the device's display formats and display
// languages are its menu texts, which read the same in both of its languages.
// The register trees are checked: the device's own register names are Latin,
// and the sections show their English titles.
const std::set<std::string> kDeviceData = {"ComboF1_Format", "ComboF1Mix_Format", "ComboF2_Format",
                                           "ComboF2Mix_Format", "ComboLanguage"};
// The language menu names each language in itself.
const QString kRussianInRussian = QStringLiteral("Русский");

void AddTreeItems(const QTreeWidgetItem* item, std::vector<QString>& texts)
{
    for (int i = 0; i < item->childCount(); ++i) {
        texts.push_back(item->child(i)->text(0));
        AddTreeItems(item->child(i), texts);
    }
}

// Every text a form shows or may show: titles, captions, list items, grid
// cells and headers, chart titles, menus. "Form.Control: text" for each one
// that holds Cyrillic.
std::vector<std::string> RussianTextsOf(TForm& form)
{
    std::vector<std::string> found;
    const auto check = [&](const QObject* owner, const QString& text) {
        if (HasCyrillic(text))
            found.push_back(form.Name() + "." + owner->objectName().toStdString() + ": " + text.toStdString());
    };
    check(&form, form.windowTitle());
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (kDeviceData.count(w->objectName().toStdString()))
            continue;
        std::vector<QString> texts;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts.push_back(label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts.push_back(button->text());
        if (auto* box = qobject_cast<QGroupBox*>(w))
            texts.push_back(box->title());
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts.push_back(combo->itemText(i));
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts.push_back(tabs->tabText(i));
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts.push_back(edit->text());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
            texts.push_back(memo->toPlainText());
        if (auto* list = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                texts.push_back(list->item(i)->text());
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            AddTreeItems(tree->invisibleRootItem(), texts);
        if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        texts.push_back(item->text());
            for (int c = 0; c < table->columnCount(); ++c)
                if (const QTableWidgetItem* item = table->horizontalHeaderItem(c))
                    texts.push_back(item->text());
        }
        if (auto* chart = dynamic_cast<TChart*>(w))
            texts.push_back(QString::fromStdString(chart->TitleLine(0)));
        for (const QString& text : texts)
            check(w, text);
    }
    for (const QAction* action : form.findChildren<QAction*>())
        if (action->text() != kRussianInRussian)
            check(action, action->text());
    return found;
}

class EnglishWindow : public MainWindowTest {
protected:
    std::vector<std::string> RussianTextsOfEveryForm()
    {
        std::vector<std::string> found;
        for (TForm* form : AllForms())
            for (std::string& text : RussianTextsOf(*form))
                found.push_back(std::move(text));
        return found;
    }
    // The value formats form and the link settings as a user opens them; and
    // every other form and the charts page made, so that a language switch
    // after this has them to switch rather than to build.
    void OpenTheDialogs()
    {
        for (TForm* form : AllForms())
            form->EnsureBuilt();
        Main().Features().Charts().EnsureBuilt();
        SetModalRunner([](TForm&) { return mrOk; });
        FormFormats->ShowFormats();
        FormSetupCom->ShowModal();
        SetModalRunner(nullptr);
    }
    // The register trees as a connection fills them, for the description loaded.
    void FillRegisterTrees()
    {
        Main().Features().Registers().FillRegsList();
        auto* tree = Main().findChild<QTreeWidget*>("TreeAllRegsCorio");
        ASSERT_NE(tree, nullptr);
        ASSERT_GT(tree->topLevelItemCount(), 0);
    }
};

TEST_F(EnglishWindow, NoFormShowsRussianWhenEnglishIsStored)
{
    CopyLanguageModule();
    WriteSettings("[Languages]\r\nSelected=1\r\n");
    Start();
    FillRegisterTrees();
    OpenTheDialogs();
    for (const std::string& text : RussianTextsOfEveryForm())
        ADD_FAILURE() << text;
}

// The trees filled in Russian take their English section titles at the switch.
TEST_F(EnglishWindow, NoFormShowsRussianWhenEnglishIsChosen)
{
    CopyLanguageModule();
    Start();
    FillRegisterTrees();
    OpenTheDialogs();
    Main().MenuEnglish->Click();
    OpenTheDialogs();
    for (const std::string& text : RussianTextsOfEveryForm())
        ADD_FAILURE() << text;
}

// A parameter chosen in the formats form keeps no text of the language
// before a switch: the next opening starts without a selection, every text
// in the language chosen, and nothing of what the last opening read (here a
// read that failed off line: its error and the parameter's type).
TEST_F(EnglishWindow, FormatsFormForgetsTheTextsOfTheLastOpening)
{
    CopyLanguageModule();
    Start();
    SetModalRunner([](TForm&) { return mrOk; });
    FormFormats->ShowFormats();
    auto* tree = FormFormats->TreeFormatsParamsList;
    ASSERT_GT(tree->Count(), 1);
    tree->SetSelected(tree->Item(1)); // the first parameter of the first section
    ASSERT_TRUE(HasCyrillic(QString::fromStdString(FormFormats->LabelFullName->Caption())));
    for (int i = 0; i < tree->Count(); ++i)
        if (tree->Item(i)->Text() == "MassFlow")
            tree->SetSelected(tree->Item(i));
    ASSERT_EQ(FormFormats->LabelType->Caption(), "Вещественное");
    ASSERT_TRUE(FormFormats->LabelErr->Visible());
    Main().MenuEnglish->Click();
    FormFormats->ShowFormats();
    SetModalRunner(nullptr);
    EXPECT_EQ(FormFormats->LabelFullName->Caption(), "");
    EXPECT_TRUE(FormFormats->MemoContext->toPlainText().isEmpty());
    EXPECT_EQ(RussianTextsOf(*FormFormats), std::vector<std::string>{});
    EXPECT_FALSE(FormFormats->LabelErr->Visible()) << FormFormats->LabelErr->Caption();
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR")) {
        FormFormats->Show();
        FormFormats->grab().save(QString::fromUtf8(dir) + "/formats-form-reopened-en.png");
        FormFormats->Hide();
    }
}

// Qt's file and folder dialogs and standard buttons speak the program's
// language: Russian from Qt's translations, English as built in.
TEST_F(EnglishWindow, QtSpeaksTheProgramsLanguage)
{
    CopyLanguageModule();
    Start();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
    EXPECT_EQ(cancel(), "Отмена") << "qtbase_ru (package qt6-translations-l10n) is loaded at start";
    Main().MenuEnglish->Click();
    EXPECT_EQ(cancel(), "Cancel");
    Main().MenuRussian->Click();
    EXPECT_EQ(cancel(), "Отмена");
}

TEST_F(EnglishWindow, FileDialogsOfferHomeAndDesktop)
{
    QFileDialog dialog;
    PrepareFileDialog(dialog);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    const QList<QUrl> places = dialog.sidebarUrls();
    for (QStandardPaths::StandardLocation location : {QStandardPaths::HomeLocation, QStandardPaths::DesktopLocation})
        EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QStandardPaths::writableLocation(location))))
            << QStandardPaths::writableLocation(location).toStdString();
}

} // namespace
