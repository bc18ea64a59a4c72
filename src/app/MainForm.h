#pragma once
// The main window: the page tree on the left selects a page of the page
// control (its tabs are never shown); below the pages sit the save panel, the
// four indicator fields and the status box; the journal list and the status
// bar run along the bottom. The controls of the pages come with their binding
// tables; the frame, its menus, the start-up and the language switch are here.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoUpdateLists.h"
#include "app/FeaturePages.h"
#include "app/LateReplyMeasure.h"
#include "window/PageIndexTable.h"
#include "app/PageWrite.h"
#include "app/SheetBuilder.h"
#include "app/VisibilityRules.h"
#include "app/WindowRunState.h"
#include "window/model/ErrorsList.h"
#include "window/model/OncePerCause.h"
#include "device/TreeViewDescription.h"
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
class ImageOperation;
class JournalListSink;
class ModbusMaster;
class MmToolButtons;
class PlanWaiter;
class QTimer;
class ServiceCommandButtons;
class TOpenDialog;
class ThreadCom;
class TreeViewPages;
struct tFunctionsVersions;
enum class WorkMode : std::uint8_t;

class TForm1 : public TForm, public PageHost {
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
    std::vector<std::string> UnavailablePollParams;
    // The controls each poll cycle refreshes, by page.
    std::vector<TPageAutoUpdateList> PageAutoUpdateLists;

    // --- handlers ---
    void FormShow(TObject* sender);
    // The part of the first show that waits for the first paint: the
    // parameter sheets (unless something built them sooner), the binding
    // tables and the lists that follow the device. Whatever needs them first
    // (a page, a connection, a device image) runs it at once; once only.
    void FinishStartUp();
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
    void UpdateMicroSwitchesStates() override;

    // --- editing (MainFormEditing.cpp) ---
    // The shared change handler of the bound edits and of the combo boxes that
    // rule no dependents: marks the sender modified and enables the save panel,
    // unless the program itself is filling controls.
    void AnyEditChange(TObject* sender) override;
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
    // `journalConnected` false: no connection behind it (a language switch).
    void ShowOnlineMode(bool journalConnected = true);
    void ShowFileMode();
    void ShowPollStatistics();
    // The status lamp: white without current values, yellow while part of the
    // poll fails, else the device's last error notice.
    void PaintStatusLamp();
    // Of the values on view that the poll refreshes (the indicator's fields
    // while it is polled, the active page's polled values), how many the last
    // judged cycle read: what their greying shows, and so what the lamp tells.
    enum class ShownRead { NoneOnView, Nothing, Some, All };
    ShownRead ShownValuesRead() const;
    // The "Обмен" box starts over: both counts 0, in the window-text colour.
    void ResetPollStatistics();
    // The link-settings step: the device's link as the processor-module store
    // holds it after a write becomes the program's ([ComPort]), unless part
    // of the write failed or no link can use it (text 148, the file's link
    // kept); on line a reconnection is then pending. False when refused.
    bool FollowDeviceLink(bool partFailed);
    // After a form that wrote the device's link has closed: reconnect there,
    // also when the port did not open again with the new link.
    void ReconnectIfLinkMoved();
    // Off line: asks to connect; yes keeps `handler` for after the first
    // completed operation, no selects the page still shown again.
    void OfferToGoOnline(TNotifyEvent handler) override;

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
    // `holdPoll`: no poll cycle until the operation has ended, however it ends.
    void StartOpTimer(bool holdPoll = false);
    // Hands a started write to the operation timer, as the save button does:
    // its values enter the stores once the device took every write.
    void SuperviseWrite(PageWrite write);
    void BuildPollPlan(bool force);
    // The completion of either plan: the number of failed requests.
    int OnPlanCompleted(CommunicationPlan* plan);
    // A poll cycle that did poll but whose answers are none of the device's
    // (greyed for answers no request drew) is not completed, yet the files
    // the poll keeps get its row, "-----" for every value: the poll list's
    // (its grid and values file) and the indicator log.
    void WriteUnreadCycleRows(CommunicationPlan& plan);

    WorkMode Mode() const override;
    int JournalLevel() const { return journalLevel_; } // 2 all, 1 errors, 0 none
    bool Ready() const { return run_.Ready(); }                     // the first show has set the window up
    bool StartUpFinished() const { return run_.StartUpFinished(); } // and FinishStartUp ran
    FeaturePages& Features() { return features_; }
    // The synchronous waits of the window: the window keeps painting, user
    // input waits, and the window's timers skip their ticks meanwhile.
    const PlanWaiter& Waiter() const override { return *waiter_; }
    // Where the window's run stands: its guards and what is pending.
    WindowRunState& RunState() { return run_; }

    // --- the rest of what the feature pages see (PageHost, MainFormPageHost.cpp) ---
    TTabSheet* Sheet(std::string_view sheetName) const override;
    TTabSheet* Sheet(int pageIndex) const override;
    TTabSheet* ActiveSheet() const override;
    TControl* Control(std::string_view name) const override;
    void WithControls(std::function<void()> use) override { Sheets.WhenBuilt(std::move(use)); }
    std::span<const IndicatorField> IndicatorFields() const override { return Indicators; }
    void StartOperation() override;
    std::optional<std::string> ImageWriteRefusal() const override;
    void StartOperationWithoutPoll() override;
    void SetRegisterRefresh(std::function<void()> tick) override;
    void EnableRegisterRefresh(bool on) override;
    void AfterLanguageSwitch(std::function<void()> then) override;
    void ShowErrorLamp(const ErrorIndicator& lamp) override;
    bool ValuesCurrent() const override { return run_.ValuesCurrent(); }
    std::uint32_t CurrentSpell() const override { return run_.CurrentSpell(); }
    double PollCycleStart() const override { return run_.PollCycleStart(); }
    void AfterRunStateChange(std::function<void()> then) override;
    std::optional<std::uint32_t> LampColour(const ErrorIndicator& lamp) const override;
    void FocusPageTree() override;
    bool IndicatorLogOn() const override;
    void StopIndicatorLog() override;
    void OfferPollSwitch(PollSource source, std::function<bool()> checked) override;
    void OfferPollParams(std::function<std::vector<std::string>()> names) override;
    std::string ParamValueText(bool dsp, const std::string& name, unsigned flags) const override;
    const ValueService* ParamValueService(const std::string& name) const override;
    std::vector<std::string> WidestValueTexts(const std::string& name) const override;
    std::string ParamFormat(const std::string& name) const override;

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
    void ApplySheetAccessLevel();
    void ReadSwitches();
    void SetJournalLevel(int level, TMenuItem* item);
    void ShutdownCleanup();
    QWidget* BuildExchangeBox();
    void RunDeferredCall();
    // The run of a write the table pages started has ended.
    void OwnPageWriteEnded(bool accepted);
    // After a page write given up under way: the protected access it opened
    // is closed by a write of its own, waited for.
    void CloseAbandonedAccess();
    // A page write that ended without reading the page back (nothing answered,
    // or its time ran out) leaves the typed values on view: they are marked
    // again and the save panel is offered, so they do not pass for the device's.
    void RemarkUnwrittenEdits();
    bool LinkSettingsWrittenStep(CommunicationPlan& plan);
    // `announceFirst`: text 5 is journalled before the port closes, not after.
    void GoOfflineSteps(bool waitForPlans, bool announceFirst = false);
    // One line for each repeated fault that ended, with how often it came.
    void JournalEndedFaults(const EndedPollFaults& ended);
    // The counts (over, then going on), then the starts, of what a judged poll cycle showed.
    void JournalPollVerdict(const PollVerdict& verdict);
    // Every view of the device's values follows the run state: while they are
    // not current (the device silent or refused, the port lost, the poll
    // stopped) the status panel says so, the indicators and pages are greyed
    // and the status lamp shows no device state; a partly answered poll is
    // said and the lamp turns yellow; current values restore all of them. The
    // poll and retry timers run as the run state says.
    void FollowRunState(const RunView& was, const RunView& now);
    // Status panel 1 for an on-line state.
    void ShowRunStatus();
    // The values the poll refreshes on `sheet` (null: on every page) look as
    // usual again: a page read shows them as read, off line nothing is polled.
    void UnmarkPolledControls(TTabSheet* sheet);
    // Builds and starts the next poll cycle, then runs a deferred call.
    void NextPollCycle();
    // A tick past the cycle's budget with the worker still in it: the run
    // state judges it from the requests done, when they tell why.
    void JudgeOverdueCycle(CommunicationPlan& plan);
    // The values on view grow too old at the run state's deadline, unless a
    // cycle ends first: the deadline timer is set for it whenever a cycle
    // starts or is judged.
    void ArmStaleDeadline();
    void StaleDeadlineReached();
    // Past the deadline with the cycle running: the values go grey, told by
    // what the cycle met so far (the requests done, the line, the tally).
    void TellOverdueCycle(CommunicationPlan& plan);
    bool Identify(TObject* sender);
    // The identification shared by going on line and file mode, up to the
    // window configured for the device; false when the failure road was taken.
    bool IdentifyOwnMap(TObject* sender);
    void EnterFileMode(TObject* sender, const std::string& file);
    // A link write on line reconnects once the operation timer's tick is over.
    void ReconnectAfterLinkWrite();
    // The worker moved the link after the device's and the port did not open
    // again: [ComPort] takes the link the device now uses, and an on-line
    // program reconnects there (a port that still does not open is shown with
    // its reason, and the program stays off line).
    void FollowUnopenedLink();
    void FailureRoad(TObject* sender, const std::string& message, unsigned style);
    void RefreshBox(TGroupBox* box, const std::vector<TControl*>& controls);
    bool OperationPlanFree() const;
    // In file mode: the next runs of the window's operation go on from the
    // image as the operation plan's run just ended was served it.
    void ContinueImageOperation();
    // In file mode: whether the operation plan's run just ended saved nothing
    // because the image changed since its page was read (or while it was
    // written); then the refusal is journalled and the page read again.
    bool ImageWritesRefused() const;
    void EndRefusedImageWrite();
    // The operation is over once the operation timer supervises no run of it.
    void EndImageOperationWhenDone();

    std::unique_ptr<ModbusMaster> master_;
    LateRepliesTold lateTold_; // the late figure the journal and the status panel's tip tell
    std::unique_ptr<ThreadCom> comThread_;
    std::unique_ptr<TreeViewPages> treePages_;
    std::unique_ptr<JournalListSink> journalSink_;
    // Left by saves cut short in earlier runs and removed at start, journalled
    // once the journal is open.
    std::vector<std::filesystem::path> removedTemporaries_;
    std::unique_ptr<PlanWaiter> waiter_;
    FeaturePages features_;
    // The window's own buttons on the bound pages and the DSP board's page.
    std::unique_ptr<ServiceCommandButtons> serviceButtons_;
    std::unique_ptr<MmToolButtons> mmToolButtons_;
    WindowRunState run_;
    QTimer* staleTimer_ = nullptr; // single shot, at the run state's deadline
    std::uint32_t previousLost_ = 0;
    std::unique_ptr<VisibilityRules> visibilityRules_;
    // The page write in flight: its values enter the stores once the device
    // took every write; an abandoned run that opened the protected access
    // closes it in a plan of its own.
    PageWrite pendingWrite_;
    int journalLevel_ = 0;
    // The page tree that follows the identified device.
    TTreeViewDescription pageTree_;
    std::string imageFile_;
    std::unique_ptr<ImageOperation> imageOperation_;
    // The device's last error notice, shown on the status lamp while values are current.
    std::optional<ErrorIndicator> lastLamp_;
    // A poll request that fails the same way every cycle is journalled once
    // until the poll runs without failures again.
    OncePerCause pollFailures_;
};
