// The main window's part of the start-up (constructor and first show) and of
// the shutdown.
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "app/AccessGate.h"
#include "app/BindingTables.h"
#include "app/JournalListSink.h"
#include "app/LogFilesForm.h"
#include "app/MainForm.h"
#include "app/MmToolButtons.h"
#include "app/ServiceCommandButtons.h"
#include "window/ImageOperation.h"
#include "window/MainState.h"
#include "app/TreeViewPages.h"
#include "comm/AccessKeySetting.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "device/SupportedVersions.h"
#include "lib/DecimalSeparators.h"
#include "lib/IndicatorLog.h"
#include "lib/Journal.h"
#include "platform/AtomicFile.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExceptionDialog.h"
#include "platform/vcl/Language.h"
#include "platform/vcl/PaintingWaitClock.h"
#include "platform/vcl/WindowPlacement.h"

namespace {
constexpr int kSettingsSetAsideText = 3305;
constexpr int kTemporaryRemovedText = 3309;

// What this program saves by a temporary file and a rename, per folder it
// cleans at start: its INI files, device images (the dump's save dialog adds
// ".ini" by default), tables, charts and the wizard's databases beside it,
// and the settings file where its link leads. The journal and the indicator
// logs are appended in place and leave no temporary file behind.
struct CleanedFolder {
    std::filesystem::path folder;
    SavedFileNames saved;
};

std::vector<CleanedFolder> FoldersSavedInto(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& settingsFile)
{
    const std::filesystem::path settings = WriteTargetOf(settingsFile);
    return {{programFolder, {{}, {".ini", ".mbr", ".dsp", ".csv"}}},
            {settings.parent_path(), {{settings.filename().string()}, {}}}};
}
constexpr QSize kNaturalSize(1280, 760);
constexpr int kLeastTreeWidth = 180;
constexpr int kMostTreeWidth = 320;

int WidestNode(const QTreeWidgetItem& item, int depth, const QTreeWidget& tree)
{
    int widest = tree.fontMetrics().horizontalAdvance(item.text(0)) + tree.indentation() * depth;
    for (int i = 0; i < item.childCount(); ++i)
        widest = std::max(widest, WidestNode(*item.child(i), depth + 1, tree));
    return widest;
}

// The width that shows every node's text whole beside the vertical scroll
// bar: the expanders take one indentation before the first level.
int TreeWidthForNodes(const QTreeWidget& tree)
{
    int widest = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        widest = std::max(widest, WidestNode(*tree.topLevelItem(i), 1, tree));
    // The item's text margins, and a pixel to spare for rounding.
    const int itemMargins = 2 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1) + 2;
    return widest + itemMargins + 2 * tree.frameWidth() + tree.verticalScrollBar()->sizeHint().width();
}
} // namespace

TForm1::TForm1() : TForm("Form1")
{
    BuildMenus();
    BuildFrame();
    // The window follows its run state first, the pages after it.
    run_.Listen([this](const RunView& was, const RunView& now) { FollowRunState(was, now); });
    run_.FollowOperation([this](bool runs) { TimerOp->SetEnabled(runs); });
    treePages_ = std::make_unique<TreeViewPages>(*TreeView1);
    journalSink_ = std::make_unique<JournalListSink>(*ListBoxLog);
    Journal().SetSink(journalSink_.get());
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnClose = [this](TObject* sender, TCloseAction&) { FormClose(sender); };

    ProgramObjects& program = Program();
    CreateBindingTables([this] { HideAccessGatedControls(); });
    // The worker starts at once; both plans are idle, so it only waits for work.
    master_ = std::make_unique<ModbusMaster>(&program.PmRegisterMap);
    comThread_ = std::make_unique<ThreadCom>(program.OperationPlan, program.PollPlan, program.ActiveComSetup,
                                             *master_);
    // Posted rather than queued on the main-thread queue: the handling may wait
    // for the worker, which needs that queue served meanwhile.
    comThread_->SetOperationEndedNotice(
        [this] { QMetaObject::invokeMethod(this, [this] { OperationRunEnded(); }, Qt::QueuedConnection); });
    program.WorkerCheck.SetWorkerFailedTest([thread = comThread_.get()] { return thread->HasFailed(); });
    program.WorkerCheck.SetStopTimers([this] {
        run_.WorkerFailed();
        run_.CancelRetry(); // a page waiting for the plan would wait for ever
        run_.OperationEnded();
    });
    waiter_ = std::make_unique<PlanWaiter>(program.ActiveComSetup, program.WorkerCheck, PaintingWaitClock());
    for (CommunicationPlan* plan : {&program.OperationPlan, &program.PollPlan})
        plan->onCompleted = [this](CommunicationPlan* completed) { OnPlanCompleted(completed); };

    // A missing file is no error: every read gives its default, and the first
    // write creates it, readable by its owner alone (it may hold the access
    // secret). Running copies share it through the INI class's lock.
    const std::filesystem::path settingsFile = ProgramFolder() / "Kantrelo.ini";
    // A save cut short by a crash left its temporary file beside its file:
    // those of runs that are over go from the folders this run saves into.
    for (const CleanedFolder& cleaned : FoldersSavedInto(ProgramFolder(), settingsFile))
        for (std::filesystem::path& removed : RemoveAbandonedTemporaryFiles(cleaned.folder, cleaned.saved))
            removedTemporaries_.push_back(std::move(removed));
    SettingsIni = std::make_unique<IniFile>(settingsFile, 0600);
    KeepAccessKeySecretPrivate(*SettingsIni); // an older file may be readable by all
    // A file that is no settings text (damaged, or saved in another encoding)
    // is neither read nor rewritten: the run takes the defaults, and the file
    // stays as it is for the user to mend.
    if (!SettingsIni->ReadsAsSettings()) {
        run_.SetSettingsAside();
        SettingsIni->SetFileAside();
    }
    program.LoadSettings(*SettingsIni);

    // The language comes before the pages: what they take from the string
    // table as they are built is then in it from the first paint.
    SelectedLanguage = SettingsIni->ReadInteger("Languages", "Selected", 0);
    if (SelectedLanguage == 0 || SelectedLanguage == 1)
        SelectResourceModule(static_cast<Language>(SelectedLanguage), LanguageModulePath());
    ApplyQtLanguage(ActiveLanguage());
    features_.Attach(MakeFeaturePages(), *this);
    serviceButtons_ = std::make_unique<ServiceCommandButtons>(*this);
    mmToolButtons_ = std::make_unique<MmToolButtons>(*this);
    ApplyCaptions();
    // Every start begins with the first four quantities; choices are not kept.
    for (int i = 0; i < 4; ++i)
        Indicators[i].selector->SetItemIndex(i);
    if (SelectedLanguage == 0)
        MenuRussian->SetChecked(true);
    else if (SelectedLanguage == 1)
        MenuEnglish->SetChecked(true);

    AccessLevel = kBuildAccessLevel;
    // The sheets take it when they are built (ApplySheetAccessLevel).
    MenuDspEeprom->SetVisible(AccessLevel < 3);
    ReadSwitches();
    LoadLocalizedTexts();
}

TForm1::~TForm1()
{
    if (!run_.Closed())
        FormClose(this);
    for (CommunicationPlan* plan : {&Program().OperationPlan, &Program().PollPlan})
        plan->onCompleted = nullptr;
    DestroyBindingTables();
    Journal().SetSink(nullptr);
}

void TForm1::ApplySheetAccessLevel()
{
    const bool notUser = AccessLevel != 3;
    Sheets.Require(kNotAtLevelThree)->SetVisible(notUser);
    Sheets.Require(kNotAtLevelThree)->SetEnabled(notUser);
    for (const char* name : kReadOnlyAtLevelThree)
        Sheets.As<TEdit>(name)->SetReadOnly(!notUser);
    for (const char* name : kLevelOneControls)
        Sheets.Require(name)->SetVisible(AccessLevel == 1);
}

void TForm1::ReadSwitches()
{
    MenuSwitchOfflineWhenNoAnswer->SetChecked(SettingsIni->ReadBool("Settings", "SwitchOfflineWhenNoAnswer", false));
    run_.SetOfflineWhenNoAnswer(MenuSwitchOfflineWhenNoAnswer->Checked());
    MenuInd->SetChecked(SettingsIni->ReadBool("Settings", "SwitchUpdateIndicators", true));
    MenuLogInd->SetChecked(SettingsIni->ReadBool("Settings", "SwitchLogIndicators", false));
}

void TForm1::FormShow(TObject* sender)
{
    SetCaption(LoadStr(50));
    if (run_.LanguageSwitching() || !run_.FirstShow())
        return;

    setMinimumSize(minimumSizeHint());
    // Whole on the screen with its frame: at the size made for a 1280 x 800
    // screen where that fits, maximized on a smaller one. The frame's real
    // size is known once the window is on screen; the first paint puts the
    // window right if the guess was short.
    OpenOnScreen(*this, kNaturalSize);
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        PageControl1->Pages(i)->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);

    OpenLogFile();
    // Listed from here on: what the start-up itself finds wrong is shown too.
    MenuAllClick(sender);
    for (const std::filesystem::path& removed : removedTemporaries_)
        WriteToLog(LoadStr(kTemporaryRemovedText) + removed.string(), LogInfo);
    removedTemporaries_.clear();
    if (run_.SettingsSetAside()) {
        const std::string text = LoadStr(kSettingsSetAsideText) + SettingsIni->FileName().string();
        WriteToLog(text, LogError);
        Dialogs().MessageBox(text, MessageCaption, MB_OK | MB_ICONWARNING);
    }
    ShowOfflineMode();
    if (FormSetupCom) {
        // Stored values the link form would not take are journalled and read
        // as their defaults; whatever else fails is shown, and the window
        // still finishes its first show.
        RunGuarded([] { FormSetupCom->LoadSettings(); });
        StatusBar1->SetPanelText(0, Program().ActiveComSetup.Settings().portName);
    }
    MenuLogIndClick(sender);
    MenuIndClick(sender);
    MenuShadowLabelsClick(sender);
    InitDecimalSeparators();
    if (FormLogFiles)
        FormLogFiles->SetFolder(ProgramFolder() / "Logs");
    run_.SetUpDone();
    pageTree_.Reset();
    FillPageTree();
    CurrentNode = TreeView1->GetFirstNode();
    run_.LeaveStartUpForLater();
    AfterFirstPaint([this] {
        KeepOnScreen(*this);
        FinishStartUp();
        // Every built-in set passes the loaders' checks once, as soon as the
        // window is up rather than in the middle of a connection.
        QMetaObject::invokeMethod(this, [] { CheckAllDescriptionSets(); }, Qt::QueuedConnection);
    });
}

void TForm1::FinishStartUp()
{
    if (!run_.TakeStartUp())
        return;
    // The built-in description sets: the first picture shows none of them.
    ProgramObjects& program = Program();
    program.PmParamsDescription.LoadDescription(1);
    program.DspParamsDescription.LoadDescription(1);
    program.MenuTexts.LoadDescription(1);
    program.EventsDescription.LoadDescription(1);
    Sheets.EnsureBuilt();
    RebindTables(*this, true);
    BuildAutoUpdateLists();
}

void TForm1::ConnectingWindowOffline()
{
    // The connect is given up: the transfer under way ends now, whatever the
    // answer time-out, and nothing more goes to the device until the port
    // closes. Under a wait of the identification the window goes off line
    // when that wait, now short, ends; otherwise at once.
    if (Mode() == WorkMode::Online)
        Program().ActiveComSetup.CancelTransfers();
    if (run_.InSyncWork())
        run_.AskOffline();
    else
        MenuOfflineClick(this);
}

void TForm1::FillPageTree()
{
    pageTree_.FillTreeView(treePages_.get(), AccessLevel, SelectedLanguage);
    // As wide as its longest name needs, the nodes not open yet counted too,
    // so that opening one moves nothing: the pages get the rest.
    TreeView1->setFixedWidth(std::clamp(TreeWidthForNodes(*TreeView1), kLeastTreeWidth, kMostTreeWidth));
}

WorkMode TForm1::Mode() const { return comThread_ ? comThread_->GetWorkMode() : WorkMode::Offline; }

void TForm1::ShowOfflineMode(bool journalLeaving)
{
    MenuOffline->SetChecked(true);
    // Only off line does the start page ask to connect.
    LabelBlank->SetVisible(true);
    // Only leaving on line or file mode is news: a program that never
    // connected has nothing to call disconnected.
    if (comThread_ && comThread_->GetWorkMode() != WorkMode::Offline) {
        StatusBar1->SetPanelText(1, LoadStr(5));
        if (journalLeaving)
            WriteToLog(LoadStr(5), LogInfo);
    }
    StatusBar1->SetPanelText(2, "");
    ProgressBarCom->SetPosition(0);
    for (IndicatorField& field : Indicators) {
        field.value->SetCaption("- - - - - - -");
        field.unit->SetCaption("- - - - -");
    }
    lastLamp_.reset();
    PaintStatusLamp();
}

void TForm1::ShutdownCleanup()
{
    if (!run_.Close())
        return;
    for (TTimer* timer : {TimerPoll, TimerOp, TimerRetry, TimerCorio})
        timer->SetEnabled(false);
    if (run_.WasShown())
        WriteToLog(LoadStr(127), LogInfo);
    CloseLogFile();
    CloseIndicatorLogFile();
    if (PmDataControl)
        PmDataControl->Clear();
    // The worker ends before the objects it works on; nothing is written to
    // the settings file here.
    comThread_.reset();
    Program().WorkerCheck.SetWorkerFailedTest({});
    Program().WorkerCheck.SetStopTimers({});
    SettingsIni.reset();
}
