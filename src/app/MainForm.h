#pragma once
// The main window: the page tree on the left selects a page of the page
// control (its tabs are never shown); below the pages sit the save panel, the
// four indicator fields and the status box; the journal list and the status
// bar run along the bottom. The controls of the pages come with their binding
// tables; the frame, its menus, the start-up and the language switch are here.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AutoUpdateLists.h"
#include "app/FeaturePages.h"
#include "app/PageIndexTable.h"
#include "app/PageWrite.h"
#include "app/SheetBuilder.h"
#include "app/VisibilityRules.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Menu.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/ProgressBar.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TreeView.h"

class CommunicationPlan;
class JournalListSink;
class ModbusMaster;
class PlanWaiter;
class TOpenDialog;
class ThreadCom;
class TreeViewPages;
struct tFunctionsVersions;
enum class WorkMode : std::uint8_t;

// One indicator field: the chosen quantity, its value and its unit.
struct IndicatorField {
    TGroupBox* group = nullptr;
    TComboBox* selector = nullptr;
    TLabel* value = nullptr;
    TLabel* unit = nullptr;
};

class TForm1 : public TForm {
public:
    // The constructor's part of the start-up: worker thread, settings file,
    // language, access level, switches, every description set loaded once.
    // The program's objects (Program()) must exist.
    TForm1();
    ~TForm1() override;

    // --- menus ---
    TMainMenu* MainMenu1;
    TMenuItem *N1, *MenuRegDump, *MenuDspEeprom, *MenuFormat, *MenuShadowLabels, *N19;
    TMenuItem *N2, *MenuOnline, *MenuOffline, *MenuFile, *MenuChooseFile, *MenuInd, *MenuLogInd;
    TMenuItem *N3, *N15, *MenuPollInterval, *MenuSwitchOfflineWhenNoAnswer;
    TMenuItem *N4, *N14, *MenuAll, *MenuErrors, *MenuNone, *N21;
    TMenuItem *MenuLanguage, *MenuRussian, *MenuEnglish;
    TMenuItem *N5, *MenuAbout, *N25;
    TMenuItem *N6, *N7; // "Конфигурация" and "Окна": kept hidden
    TOpenDialog* OpenDialog; // the register image of file mode

    // --- frame ---
    TTreeView* TreeView1;
    TPageControl* PageControl1;
    std::array<TTabSheet*, kPageCount> Pages{};
    // The controls of the bound pages, by name (the sheet tables build them).
    SheetControls Sheets;
    TLabel *LabelBlank, *LabelDspFile1, *LabelDspFile2;
    TPanel* PanelSave;
    TLabel* Label128;
    TButton *ButtonSave, *ButtonCancel;
    TProgressBar* ProgressBarCom;
    std::array<IndicatorField, 4> Indicators; // ComboField1, ComboField1Mix, ComboField2, ComboField2Mix
    TGroupBox* GroupBox6;
    TPanel* ShapeErrorI;
    TLabel *LabelErrCntCaption, *LabelErrCntI, *LabelSE, *LabelSW, *LabelPE, *LabelPW;
    TListBox* ListBoxLog;
    TStatusBar* StatusBar1;
    TTimer *TimerPoll, *TimerOp, *TimerRetry, *TimerCorio;
    // "Обмен": answered and lost requests since going on line.
    TGroupBox* GroupBoxExchange;
    TLabel *LabelGotLost, *LabelGot, *LabelLost;

    // The node of the page shown; selected again when a read fails or the
    // user declines to connect.
    TTreeNode* CurrentNode = nullptr;
    // The one handler to run after the next completed operation.
    TNotifyEvent DeferredCall;
    bool SkipNextTreeClick = false;     // the click that comes with expanding a node
    bool PollListReportPending = false; // the poll list names what the device lacks
    std::vector<std::string> UnavailablePollParams;
    // The controls each poll cycle refreshes, by page.
    std::vector<TPageAutoUpdateList> PageAutoUpdateLists;

    // --- handlers ---
    void FormShow(TObject* sender);
    void MenuAllClick(TObject* sender);
    void MenuErrorsClick(TObject* sender);
    void MenuNoneClick(TObject* sender);
    void N14Click(TObject* sender);
    void MenuIndClick(TObject* sender);
    void MenuLogIndClick(TObject* sender);
    void MenuShadowLabelsClick(TObject* sender);
    void MenuSwitchOfflineWhenNoAnswerClick(TObject* sender);
    void MenuPollIntervalClick(TObject* sender);
    void MenuEnglishClick(TObject* sender);
    void MenuOnlineClick(TObject* sender);
    void MenuOfflineClick(TObject* sender);
    // File mode (MainFormFileMode.cpp): "Файл" asks for an image unless one
    // is open; "Выбрать файл..." asks and drops the open one first.
    void MenuFileClick(TObject* sender);
    void MenuChooseFileClick(TObject* sender);
    void FormClose(TObject* sender);
    void TreeView1Click(TObject* sender);
    void TreeView1Expanding(TObject* sender, TTreeNode* node, bool& allow);
    void TimerOpTimer(TObject* sender);
    // The worker has ended a run of the operation plan: a supervised run's
    // end is handled at once, as its next tick would.
    void OperationRunEnded();
    void TimerPollTimer(TObject* sender);
    void TimerRetryTimer(TObject* sender);
    void ButtonCancelClick(TObject* sender);
    void ButtonSaveClick(TObject* sender);
    // The connecting window's button.
    void ConnectingWindowOffline();
    void N15Click(TObject* sender);
    void N19Click(TObject* sender);
    void MenuFormatClick(TObject* sender);
    void MenuRegDumpClick(TObject* sender);
    void MenuDspEepromClick(TObject* sender);
    void N21Click(TObject* sender);
    void MenuAboutClick(TObject* sender);
    void N25Click(TObject* sender);
    // The MMI register-map wizard (MainFormMmi.cpp) and the link's float
    // byte order from the stored "FloatByteOrder" after it.
    void ButtonMMIClick(TObject* sender);
    void ApplyStoredFloatByteOrder();

    // --- value-update hooks of the binding table ---
    // Shows LabelErr and Label293 while "Err" names a register of the map.
    void HighlightLabelErr(TObject* sender);
    // The micro-switch check boxes from the stored switch-state word.
    void UpdateMicroSwitchesStates();

    // --- editing (MainFormEditing.cpp) ---
    // The shared change handler of the bound edits and of the combo boxes that
    // rule no dependents: marks the sender modified and enables the save panel,
    // unless the program itself is filling controls.
    void AnyEditChange(TObject* sender);
    // Enables the save panel, or disables it when `force` is set.
    void SetSaveButtonsEnabled(bool enable, bool force);
    void ScrollContrastChange(TObject* sender);
    // Runs the visibility rule of a master combo box, as a page fill does for
    // every combo box it filled; false for a combo box without one.
    bool RunOwnChangeHandler(TComboBox* combo);
    // Hides what the access level does not allow; runs after every rule that
    // shows or hides bound controls.
    void HideAccessGatedControls();

    // --- mode displays ---
    // `journalLeaving` false: the caller has journalled the leave already.
    void ShowOfflineMode(bool journalLeaving = true);
    void ShowOnlineMode();
    void ShowFileMode();
    void ShowPollStatistics();
    // While the poll gets no answer the status panel says so and the indicator
    // values are greyed; the next answered cycle restores both.
    void ShowPollAnswered(bool answered);
    void MarkIndicatorsCurrent(bool current);
    // The link-settings step: the device's link as the processor-module store
    // holds it after a write becomes the program's ([ComPort]), unless part
    // of the write failed or no link can use it (text 148, the file's link
    // kept); on line a reconnection is then pending. False when refused.
    bool FollowDeviceLink(bool partFailed);
    // After a form that wrote the device's link has closed: reconnect there.
    void ReconnectIfLinkMoved();
    // Off line: asks to connect; yes keeps `handler` for after the first
    // completed operation, no selects the page still shown again.
    void OfferToGoOnline(TNotifyEvent handler);

    // --- identification and reconfiguration ---
    int CheckDeviceVersions();
    void ConfigureForDevice(const tFunctionsVersions* versions);
    void LoadValueFormats();
    void ShowCapabilityControls();

    // --- pages and operations ---
    void ShowPage(int pageIndex);
    int FindPageIndex(int absoluteIndex);
    void AddPageReads(TTabSheet* sheet);
    void UpdateControlsOnPage(TTabSheet* sheet);
    void AutoRefreshControlsOnPage(TTabSheet* sheet);
    void ClearModifiedMarks(TTabSheet* sheet);
    void BuildAutoUpdateLists();
    void StartOpTimer();
    // Hands a started write to the operation timer, as the save button does:
    // its values enter the stores once the device took every write.
    void SuperviseWrite(PageWrite write);
    void BuildPollPlan(bool force);
    // The completion of either plan: the number of failed requests.
    int OnPlanCompleted(CommunicationPlan* plan);

    WorkMode Mode() const;
    FeaturePages& Features() { return features_; }
    // The synchronous waits of the window: the window keeps painting, user
    // input waits, and the window's timers skip their ticks meanwhile.
    const PlanWaiter& Waiter() const { return *waiter_; }

    // Re-reads the captions from the active language and puts back what the
    // program had written into the window.
    void ReapplyLanguage();
    // The page tree for the current description and language.
    void FillPageTree();

    ThreadCom* ComThread() const { return comThread_.get(); }
    ModbusMaster* Master() const { return master_.get(); }

private:
    void BuildMenus();
    void BuildFrame();
    QWidget* BuildIndicatorRow();
    QWidget* BuildSavePanel();
    void BuildPages(QWidget* parent);
    void BuildBoundSheets();
    void WireEditorHandlers();
    void ApplyAccessLevel();
    void ReadSwitches();
    void SetJournalLevel(int level, TMenuItem* item);
    void ShutdownCleanup();
    QWidget* BuildExchangeBox();
    void RunDeferredCall();
    // After a page write given up under way: the protected access it opened
    // is closed by a write of its own, waited for.
    void CloseAbandonedAccess();
    bool LinkSettingsWrittenStep(CommunicationPlan& plan);
    // `announceFirst`: text 5 is journalled before the port closes, not after.
    void GoOfflineSteps(bool waitForPlans, bool announceFirst = false);
    bool Identify(TObject* sender);
    // The identification shared by going on line and file mode, up to the
    // window configured for the device; false when the failure road was taken.
    bool IdentifyOwnMap(TObject* sender);
    void EnterFileMode(TObject* sender, const std::string& file);
    // A link write on line reconnects once the operation timer's tick is over.
    void ReconnectAfterLinkWrite();
    void FailureRoad(TObject* sender, const std::string& message, unsigned style);
    void RefreshBox(TGroupBox* box, const std::vector<TControl*>& controls);
    bool OperationPlanFree() const;
    // While set, a synchronous wait or the identification runs: timer ticks
    // and the connecting window's button do not enter the plans.
    bool InSyncWork() const { return syncDepth_ > 0; }

    std::unique_ptr<ModbusMaster> master_;
    std::unique_ptr<ThreadCom> comThread_;
    std::unique_ptr<TreeViewPages> treePages_;
    std::unique_ptr<JournalListSink> journalSink_;
    std::unique_ptr<PlanWaiter> waiter_;
    FeaturePages features_;
    int syncDepth_ = 0;
    bool retryClick_ = false;       // the retry timer repeats the tree click (an output node)
    bool offlineAsked_ = false;     // the connecting window's button during identification
    bool pollStopped_ = false;      // the poll builder failed: no polling until the next connect
    bool pollSilent_ = false;       // the last judged poll cycle got no answer at all
    bool unansweredCycle_ = false;  // the ended cycle awaiting completion got no answer
    std::uint32_t previousLost_ = 0;
    std::unique_ptr<VisibilityRules> visibilityRules_;
    // The page write in flight: its values enter the stores once the device
    // took every write; an abandoned run that opened the protected access
    // closes it in a plan of its own.
    PageWrite pendingWrite_;
    bool shown_ = false;
    bool closed_ = false;
    bool settingsSetAside_ = false; // the settings file did not read as one: told at the first show
    std::string imageFile_;
    bool reconnectPending_ = false;
    bool inOpTick_ = false; // the end of a run is handled once, not from inside its own handling

    friend class SyncWorkScope;
};

extern TForm1* Form1;

class TParametersStorage;
// The link values a store holds ("DevAddr", "BaudIndex", "Parity"): whether a
// link can use them (an address of 1 to 247, a speed and a parity of the
// device's menus), and whether they differ from [ComPort] of the settings
// file (the worker follows the device at once; the file keeps the link the
// program connects with).
bool LinkValuesUsable(const TParametersStorage& store);
bool LinkDiffersFromSettings(const TParametersStorage& store);
