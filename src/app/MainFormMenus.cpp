// The main menu and the handlers of its settings switches and dialogs.
#include <string>

#include "app/AboutForm.h"
#include "app/LogFilesForm.h"
#include "app/MainForm.h"
#include "app/FormatsForm.h"
#include "app/ModalTimersPause.h"
#include "window/MainState.h"
#include "app/SupportedVersionsForm.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "lib/IndicatorLog.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "platform/vcl/FileDialogs.h"

namespace {
// Captions come from the caption table when the form applies it.
TMenuItem* Item(QObject* parent, const char* name, TNotifyEvent onClick = {})
{
    auto* item = new TMenuItem(parent, name);
    // Menu headings pass no handler, so their OnClick stays empty.
    item->OnClick = std::move(onClick);
    return item;
}

void Separator(QObject* parent, const char* name) { new TMenuItem(parent, name, "-"); }

// Items with the same group number exclude one another, so each set of choices needs its own: 1
// for the work modes, 2 for the journal levels, 3 for the languages.
TMenuItem* RadioItem(QObject* parent, const char* name, int group, TNotifyEvent onClick)
{
    TMenuItem* item = Item(parent, name, std::move(onClick));
    item->RadioItem = true;
    item->GroupIndex = group;
    return item;
}

TMenuItem* CheckItem(QObject* parent, const char* name, TNotifyEvent onClick)
{
    TMenuItem* item = Item(parent, name, std::move(onClick));
    // With AutoCheck the item flips its own mark before OnClick runs, so the handlers below read
    // Checked() as the new state and must not toggle it again.
    item->AutoCheck = true;
    return item;
}
} // namespace

void TForm1::BuildMenus()
{
    // Wraps a member handler as a TNotifyEvent. The inner lambda copies the handler pointer,
    // because the parameter is gone once this call returns; it also keeps this, so the items must
    // not fire after the form is destroyed.
    auto on = [this](void (TForm1::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    MainMenu1 = new TMainMenu(this, "MainMenu1");

    N1 = Item(MainMenu1, "N1");
    MenuRegDump = Item(N1, "MenuRegDump", on(&TForm1::MenuRegDumpClick));
    MenuDspEeprom = Item(N1, "MenuDspEeprom", on(&TForm1::MenuDspEepromClick));
    MenuFormat = Item(N1, "MenuFormat", on(&TForm1::MenuFormatClick));
    MenuShadowLabels = Item(N1, "MenuShadowLabels", on(&TForm1::MenuShadowLabelsClick));
    MenuShadowLabels->SetChecked(true);
    MenuShadowLabels->SetEnabled(false);
    Separator(N1, "N8");
    N19 = Item(N1, "N19", on(&TForm1::N19Click));

    N2 = Item(MainMenu1, "N2");
    // No mode is marked here: the mode displays do that, as ShowOnlineMode does for MenuOnline.
    MenuOnline = RadioItem(N2, "MenuOnline", 1, on(&TForm1::MenuOnlineClick));
    MenuOffline = RadioItem(N2, "MenuOffline", 1, on(&TForm1::MenuOfflineClick));
    MenuFile = RadioItem(N2, "MenuFile", 1, on(&TForm1::MenuFileClick));
    MenuChooseFile = Item(N2, "MenuChooseFile", on(&TForm1::MenuChooseFileClick));
    OpenDialog = new TOpenDialog(this, "OpenDialog");
    OpenDialog->DefaultExt = "mbr";
    OpenDialog->Filter = "ModBusRegs|*.mbr";
    Separator(N2, "N9");
    MenuInd = CheckItem(N2, "MenuInd", on(&TForm1::MenuIndClick));
    MenuInd->SetChecked(true);
    MenuLogInd = CheckItem(N2, "MenuLogInd", on(&TForm1::MenuLogIndClick));

    N3 = Item(MainMenu1, "N3");
    N15 = Item(N3, "N15", on(&TForm1::N15Click));
    MenuPollInterval = Item(N3, "MenuPollInterval", on(&TForm1::MenuPollIntervalClick));
    MenuSwitchOfflineWhenNoAnswer = CheckItem(N3, "MenuSwitchOfflineWhenNoAnswer",
                                              on(&TForm1::MenuSwitchOfflineWhenNoAnswerClick));

    N4 = Item(MainMenu1, "N4");
    N14 = Item(N4, "N14", on(&TForm1::N14Click));
    Separator(N4, "N10");
    MenuAll = RadioItem(N4, "MenuAll", 2, on(&TForm1::MenuAllClick));
    MenuErrors = RadioItem(N4, "MenuErrors", 2, on(&TForm1::MenuErrorsClick));
    MenuNone = RadioItem(N4, "MenuNone", 2, on(&TForm1::MenuNoneClick));
    MenuErrors->SetChecked(true);
    Separator(N4, "N11");
    N21 = Item(N4, "N21", on(&TForm1::N21Click));

    N6 = Item(MainMenu1, "N6");
    // Neither of these two headings gets a handler or sub-items; they exist but stay out of the
    // menu bar.
    N6->SetVisible(false);
    N7 = Item(MainMenu1, "N7");
    N7->SetVisible(false);

    MenuLanguage = Item(MainMenu1, "MenuLanguage");
    // Both languages share one handler. AfterLanguageSwitch later wraps the OnClick found on each
    // item, so it must be called after this function has run.
    MenuRussian = RadioItem(MenuLanguage, "MenuRussian", 3, on(&TForm1::MenuEnglishClick));
    MenuEnglish = RadioItem(MenuLanguage, "MenuEnglish", 3, on(&TForm1::MenuEnglishClick));

    N5 = Item(MainMenu1, "N5");
    MenuAbout = Item(N5, "MenuAbout", on(&TForm1::MenuAboutClick));
    N25 = Item(N5, "N25", on(&TForm1::N25Click));

    SetMenu(MainMenu1);
}

// Moves the mark, the form's own copy of the level and the journal together, so the menu shows the
// level in force.
void TForm1::SetJournalLevel(int level, TMenuItem* item)
{
    item->SetChecked(true);
    journalLevel_ = level;
    Journal().SetLevel(level);
}

void TForm1::MenuAllClick(TObject*) { SetJournalLevel(2, MenuAll); }
void TForm1::MenuErrorsClick(TObject*) { SetJournalLevel(1, MenuErrors); }
void TForm1::MenuNoneClick(TObject*) { SetJournalLevel(0, MenuNone); }
// Empties the list in the window only; the journal level stays as it is.
void TForm1::N14Click(TObject*) { ListBoxLog->ClearItems(); }

void TForm1::MenuIndClick(TObject*)
{
    // The mark itself is the live switch, read directly by ShownValuesRead; this handler only
    // stores it.
    SettingsIni->WriteBool("Settings", "SwitchUpdateIndicators", MenuInd->Checked());
}

// Also called by StopIndicatorLog, which clears the mark first and so takes the closing branch.
void TForm1::MenuLogIndClick(TObject*)
{
    if (SettingsIni)
        SettingsIni->WriteBool("Settings", "SwitchLogIndicators", MenuLogInd->Checked());
    if (MenuLogInd->Checked()) {
        OpenIndicatorLogFile();
        // A null IndicatorLogFile after the call means the file did not open. The text of panel 3
        // is what IndicatorLogOn tests, so it is set only on success and emptied when the log
        // closes.
        if (IndicatorLogFile)
            StatusBar1->SetPanelText(3, LoadStr(138));
        else
            MenuLogInd->SetChecked(false);
    } else {
        CloseIndicatorLogFile();
        StatusBar1->SetPanelText(3, "");
    }
}

// The item is fixed on: values are always shown as the device gives them.
void TForm1::MenuShadowLabelsClick(TObject*) {}

void TForm1::MenuSwitchOfflineWhenNoAnswerClick(TObject*)
{
    // Takes effect on the running poll state at once; the line after it keeps the choice in the
    // settings.
    run_.SetOfflineWhenNoAnswer(MenuSwitchOfflineWhenNoAnswer->Checked());
    SettingsIni->WriteBool("Settings", "SwitchOfflineWhenNoAnswer", MenuSwitchOfflineWhenNoAnswer->Checked());
}

void TForm1::MenuPollIntervalClick(TObject*)
{
    // The lower limit depends on the access level: 300 is accepted at level 1 and refused at any
    // other, where the range starts at 500.
    const int low = AccessLevel == 1 ? 100 : 500;
    const int high = 60000;
    for (;;) {
        const std::string current = std::to_string(TimerPoll->Interval());
        // Cancelling yields no value, so the present interval is taken as the answer and goes
        // through the same checks.
        const std::string answer =
            Dialogs().InputQuery(MessageCaption, LoadStr(143), current).value_or(current);
        int value = 1000;
        try {
            std::size_t used = 0;
            // stoi stops at the first character that is not a digit, so the used length is
            // compared with the whole text: "250ms" gives 250 with 3 of 5 characters used and
            // falls back to 1000. Empty or overflowing text throws and ends at 1000 too, which
            // lies within both ranges.
            value = std::stoi(answer, &used);
            if (used != answer.size())
                value = 1000;
        } catch (const std::exception&) {
            value = 1000;
        }
        if (value >= low && value <= high) {
            // The register refresh set through SetRegisterRefresh runs on TimerCorio, so it keeps
            // the same pace as the poll.
            TimerPoll->SetInterval(value);
            TimerCorio->SetInterval(value);
            return;
        }
        // The message names the permitted range, for example [500; 60000], and the loop then asks
        // again.
        Dialogs().MessageBox(LoadStr(190) + "[" + std::to_string(low) + "; " + std::to_string(high) + "] " +
                                 LoadStr(202) + ".",
                             MessageCaption, MB_OK | MB_ICONWARNING);
    }
}

void TForm1::N15Click(TObject* sender)
{
    if (!FormSetupCom)
        return;
    // The link is set up off line only: no plan may use it meanwhile.
    if (Mode() != WorkMode::Offline) {
        if (Dialogs().MessageBox(LoadStr(123), MessageCaption, MB_YESNO) != IDYES)
            return;
        // Returns only after both plans have finished or been stopped and an open port is closed,
        // so the dialog starts with the link down.
        MenuOfflineClick(sender);
    }
    FormSetupCom->ShowModal();
    // Read again however the dialog ended, so the panel names the port now in the settings.
    StatusBar1->SetPanelText(0, Program().ActiveComSetup.Settings().portName);
}

void TForm1::N19Click(TObject*) { Close(); }

void TForm1::MenuFormatClick(TObject*)
{
    // Off line this only tells the user; unlike ButtonSaveClick it does not offer to connect and
    // repeat the action.
    if (Mode() == WorkMode::Offline) {
        Dialogs().MessageBox(LoadStr(177), MessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!FormFormats)
        return;
    // Declared after the early returns and held to the end of the function, so the pause covers
    // the whole dialog and ends even if ShowFormats throws.
    ModalTimersPause pause(*this);
    FormFormats->ShowFormats();
}

void TForm1::N21Click(TObject*)
{
    // This dialog and the two below open in any work mode and without a timer pause; if the form
    // does not exist the click does nothing.
    if (FormLogFiles)
        FormLogFiles->ShowModal();
}

void TForm1::MenuAboutClick(TObject*)
{
    if (FormAbout)
        FormAbout->ShowModal();
}

void TForm1::N25Click(TObject*)
{
    if (Form_SupportedVersions)
        Form_SupportedVersions->ShowModal();
}
