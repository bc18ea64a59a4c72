// The language switch: every form re-reads its captions from the chosen
// language, and what the program had put into the main window is put back.
#include "app/BindingTables.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "pages/RegisterPagesFeature.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "platform/vcl/Language.h"
#include "platform/vcl/WindowPlacement.h"

void TForm1::MenuEnglishClick(TObject* sender)
{
    FinishStartUp();
    const ComSetup kept = Program().ActiveComSetup.Settings();
    SelectedLanguage = sender == MenuEnglish ? 1 : 0;
    // Stored at once, also when the module is missing: the choice is the user's.
    SettingsIni->WriteInteger("Languages", "Selected", SelectedLanguage);
    SelectResourceModule(static_cast<Language>(SelectedLanguage), LanguageModulePath());
    ApplyQtLanguage(ActiveLanguage());
    LoadLocalizedTexts();

    const QRect geometry = this->geometry();
    const int logHeight = ListBoxLog->Height();
    std::array<int, 4> chosen{};
    for (int i = 0; i < 4; ++i)
        chosen[i] = Indicators[i].selector->ItemIndex();
    const bool indicatorLog = IndicatorLogOn();
    TTabSheet* edited = PageControl1->ActivePage();

    run_.BeginLanguageSwitch();
    TreeView1->setVisible(false);
    ApplyCaptionsToAllForms();
    pageTree_.Reset();
    pageTree_.CreateDescription(&Program().FunctionsVersions);
    FillPageTree();
    if (FormSetupCom)
        FormSetupCom->ShowSettings(&kept);
    run_.EndLanguageSwitch();
    ReapplyLanguage();
    features_.Registers().RetitleSections();
    RebindTables(*this, true);
    // The rebind starts from the binding table's formats: the user's own
    // come back from the settings file.
    LoadValueFormats();

    // Put back where it was, unless the window manager keeps it maximized,
    // or that place is on no screen any more.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        if (OnSomeScreen(geometry))
            setGeometry(geometry);
        else
            KeepOnScreen(*this);
    }
    // The switch shows the start page and the pages read their values again:
    // an edit not yet written goes, as when the user leaves its page, and the
    // save panel no longer offers it.
    ClearModifiedMarks(edited);
    SetSaveButtonsEnabled(false, true);
    PageControl1->SetActivePageIndex(0);
    ListBoxLog->SetHeight(logHeight);
    TreeView1->SetSelected(TreeView1->GetFirstNode());
    CurrentNode = TreeView1->GetFirstNode();
    TreeView1->setVisible(true);

    (SelectedLanguage == 1 ? MenuEnglish : MenuRussian)->SetChecked(true);
    const WorkMode mode = ComThread() ? ComThread()->GetWorkMode() : WorkMode::Offline;
    if (mode == WorkMode::Offline) {
        ShowOfflineMode();
        // A disconnect shown before the switch is shown in the new language.
        if (!StatusBar1->PanelText(1).empty())
            StatusBar1->SetPanelText(1, LoadStr(5));
    } else if (mode == WorkMode::File) {
        ShowFileMode();
    } else {
        ShowOnlineMode(false); // the same connection, told in the new language
    }
    ListBoxLog->ClearItems();
    (journalLevel_ == 2 ? MenuAll : journalLevel_ == 1 ? MenuErrors : MenuNone)->SetChecked(true);
    for (int i = 0; i < 4; ++i)
        Indicators[i].selector->SetItemIndex(chosen[i]);
    StatusBar1->SetPanelText(0, Program().ActiveComSetup.Settings().portName);
    // The indicator log runs on; its panel says so in the new language.
    StatusBar1->SetPanelText(3, indicatorLog ? LoadStr(138) : std::string());
}

void TForm1::ReapplyLanguage()
{
    // What the first show sets from the string table follows the language too.
    SetCaption(LoadStr(50));
    Sheets.ApplyParamCaptions(SelectedLanguage);
}
