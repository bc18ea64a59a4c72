#pragma once
// Where the main window's run stands, in one place that its timers, handlers
// and views consult: what the link gives (and so whether the values on view are
// the device's current ones), whether the poll runs, the faults the poll keeps
// meeting, the window's own life, the re-entry guards and what waits for the
// next completed operation. Every change is a named transition; pairs that
// cannot both hold are refused in debug builds. A change of what the views
// show (`RunView`) is told to every listener: the window follows it with its
// timers, status bar, status lamp and greyed values, the pages with their own.
// GUI thread only.
#include <cassert>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "comm/ModbusResult.h"
#include "platform/vcl/Component.h"

// What the link gives the window.
enum class LinkState : std::uint8_t {
    OffLine,        // nothing is read
    Connected,      // on line, and the last judged poll cycle got every answer
    PartlyAnswered, // on line, the last judged cycle got answers, but not to every request, and not for lateness alone
    ReadLate,       // on line, the last judged cycle got answers, some after the answer wait (all, or not every one)
    Silent,         // on line, a whole poll cycle got no answer on a port that is there
    Refused,        // on line, the device answered a whole cycle, but no reply could be taken
    AnswersLate,    // on line, the device answered a whole cycle after the answer wait: nothing was taken
    Unsent,         // on line, no request of a whole cycle went out (`RunView::unsent` says why)
    Overdue,        // on line, the cycle under way outlived the values' bound, and nothing yet tells why
    Held,           // on line, but the poll was held (a modal form, an operation) past the values' bound
    Lost,           // on line, the port itself went away
    PollStopped,    // on line, but no poll cycle can be built: nothing refreshes
    FileMode,       // the values come from an image file
};

// On line, but nothing usable comes now: the device or its port gives none,
// or no cycle has read the values within their bound.
constexpr bool IsLinkDown(LinkState link)
{
    return link == LinkState::Silent || link == LinkState::Refused || link == LinkState::AnswersLate ||
           link == LinkState::Unsent || link == LinkState::Overdue || link == LinkState::Held ||
           link == LinkState::Lost;
}
// On line with a poll that runs cycles (held or not).
constexpr bool IsLinkPolling(LinkState link)
{
    return IsLinkDown(link) || link == LinkState::Connected || link == LinkState::PartlyAnswered ||
           link == LinkState::ReadLate;
}
// What stands on view is not current as a whole: greyed.
constexpr bool IsLinkStale(LinkState link) { return IsLinkDown(link) || link == LinkState::PollStopped; }

// A fault that recurs every cycle or tick while its cause lasts. The journal
// tells it when it starts and, with how often it came in all, once it is
// over: ended and kept away for `kQuiet`. One that comes back sooner is the
// same fault going on: it flaps. A flapping fault is not retold at every
// return; how often it came so far is told, as going on, at most once per
// `kQuiet`; and once it is back for `kSteady` without a break it is told as
// started again, so that a fault under way is never left standing as over.
class RepeatedFault {
public:
    using Time = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::seconds kQuiet{60};
    static constexpr std::chrono::seconds kSteady{30};

    // One occurrence; true when the journal tells it as started.
    bool Occurred(Time now);
    // Not this time: the fault is over once it stays away `kQuiet`.
    void End(Time now);
    // The count told as over, once the fault stayed away `kQuiet`: due
    // before anything starts again.
    std::optional<unsigned> Over(Time now);
    // While it flaps and is here now: the count so far, at most once per
    // `kQuiet`. Due once the cycle has told what is here now, so that a line
    // that says a fault goes on names one that does.
    std::optional<unsigned> GoesOn(Time now);
    // Off line: whatever was counted is told now, as over, and a later start is news.
    std::optional<unsigned> Close();
    bool Active() const { return active_; }
    // Back within `kQuiet` after it ended, and not yet told as started again.
    bool Flapping() const { return flapping_; }
    // How often it came since it was told as started.
    unsigned Count() const { return count_; }

private:
    unsigned count_ = 0;      // occurrences since it was told as started
    unsigned sinceLine_ = 0;  // of those, since its last line
    bool told_ = false;       // told as started and not yet as over
    bool active_ = false;
    bool flapping_ = false;   // back less than kQuiet after it ended, and not yet for kSteady
    Time lastEnd_{}, lastLine_{}, back_{};
};

// The repeated faults of the poll whose count is told, with how often each
// came: those a transition ended, or those that go on while they flap.
struct EndedPollFaults {
    std::optional<unsigned> silentCycles;    // cycles without any answer (text 116)
    std::optional<unsigned> refusedCycles;   // cycles whose every reply was refused
    ModbusResult refusal = MODBUS_OK;        // the code the refused replies were told with
    std::optional<unsigned> unsentCycles;    // cycles of which no request went out
    ModbusResult unsent = MODBUS_OK;         // why, as it was told
    std::optional<unsigned> lateTicks;       // cycles that ran late by the poll's own delay (text 121)
    std::optional<unsigned> overBudgetTicks; // cycles past their budget by it (text 115)
    std::optional<unsigned> partialCycles;   // cycles that got only some answers (text 122)
    std::optional<unsigned> lateReplyCycles; // cycles in which the device answered after the answer wait
};

// Why a cycle still runs once the values on view outlived their bound, as far
// as is known while it runs: the line keeps sending, so no request goes out;
// the device was heard answering after the answer wait; or nothing tells yet.
// In rising rank: a cause told for a cycle is only ever replaced by a higher one.
enum class OverdueCause : std::uint8_t { None, CycleRuns, AnswersLate, LineNotQuiet };

// What a judged poll cycle came to, for the caller to tell and act on.
struct PollVerdict {
    // The cycle got no usable answer: nothing of it is completed now, and the
    // next tick builds the next one.
    bool unanswered = false;
    bool silenceStarted = false;  // tell text 116
    bool refusalStarted = false;  // tell that the replies were refused, with `refusal`
    ModbusResult refusal = MODBUS_OK;
    bool unsentStarted = false;      // tell that nothing goes out, with `unsent`
    ModbusResult unsent = MODBUS_OK;
    bool partialStarted = false;     // tell text 122
    bool lateRepliesStarted = false; // tell that the device answers after the answer wait
    // Late replies in the cycle while they flap, not told as started: how
    // often they came so far; and whether they came back in this cycle.
    std::optional<unsigned> lateRepliesFlapping;
    bool lateRepliesBack = false;
    // Ticks found the cycle running late (text 121), or past its budget (text
    // 115), and nothing else the cycle showed explains it.
    bool lateTicksStarted = false;
    bool overBudgetStarted = false;
    unsigned outOfStep = 0;          // requests of the cycle that failed so (result 138)
    EndedPollFaults ended;           // faults over, told with their counts
    EndedPollFaults goingOn;         // flapping faults, told with their counts so far
};

// What the views show of the run; any change of it is told to the listeners.
struct RunView {
    LinkState link = LinkState::OffLine;
    ModbusResult refusal = MODBUS_OK; // while refused: the code of the replies
    ModbusResult unsent = MODBUS_OK;  // while nothing is sent: why (137, else 139, else 140)
    unsigned failedRequests = 0;      // while partly answered or read late: of `requests`
    unsigned requests = 0;
    bool pollRuns = false;   // the poll timer ticks
    bool retryWaits = false; // the retry timer ticks
    friend bool operator==(const RunView&, const RunView&) = default;
};

// True for a result that shows the device did send bytes that could not be
// taken (a device exception included): such a cycle is no silence. A request
// that was not sent (`IsUnsent`) had no reply of its own to arrive.
bool ReplyArrived(ModbusResult result);

class WindowRunState;

// One party's hold on the poll: while any is kept no poll cycle starts. Each
// holder keeps its own, so one that lets go never ends another's. Move-only;
// let go by Release or when destroyed. The run state outlives every hold.
class [[nodiscard]] PollHold {
public:
    PollHold() = default;
    PollHold(PollHold&& other) noexcept : run_(std::exchange(other.run_, nullptr)) {}
    PollHold& operator=(PollHold&& other) noexcept;
    PollHold(const PollHold&) = delete;
    PollHold& operator=(const PollHold&) = delete;
    ~PollHold() { Release(); }
    // Lets go; again, or on an empty hold, nothing.
    void Release();
    bool Holds() const { return run_ != nullptr; }

private:
    friend class WindowRunState;
    explicit PollHold(WindowRunState& run) : run_(&run) {}
    WindowRunState* run_ = nullptr;
};

class WindowRunState {
public:
    using Time = RepeatedFault::Time;
    using Listener = std::function<void(const RunView& was, const RunView& now)>;

    // --- the one change notification ---
    // Listeners are told in the order they came, after the change.
    void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }
    RunView View() const;
    // The clock of the fault bounds and of the values' age; tests set their own.
    void SetClock(std::function<Time()> clock) { clock_ = std::move(clock); }
    Time Now() const { return clock_(); }

    // --- the link, and whether the values shown are current ---
    LinkState Link() const { return link_; }
    // Fresh from the device in the last judged cycle (or from the image): only
    // then are values shown as current and added to grids, charts and files
    // (a partly answered cycle: those it read, `ReadThisCycle`).
    bool ValuesCurrent() const
    {
        return link_ == LinkState::Connected || link_ == LinkState::PartlyAnswered || link_ == LinkState::ReadLate ||
               link_ == LinkState::FileMode;
    }
    // The last judged cycle read some values but not all: those it did not
    // read are not current (the yellow lamp).
    bool PartlyRead() const
    {
        return (link_ == LinkState::PartlyAnswered || link_ == LinkState::ReadLate) && !failed_.empty();
    }
    bool LinkDown() const { return IsLinkDown(link_); }
    bool ValuesStale() const { return IsLinkStale(link_); }
    bool Polling() const { return IsLinkPolling(link_); }
    // Counts the spells of current values: a trend whose last point is of an
    // earlier spell breaks its line before the next one.
    std::uint32_t CurrentSpell() const { return spell_; }

    // Identified on line; the poll is held until the first cycle is built.
    void GoneOnline();
    void EnteredFileMode();
    // The cycle builder failed: no polling until the next connect. Ends what
    // the poll met, as going off line does.
    EndedPollFaults PollStopped();
    // Off line, from anywhere.
    EndedPollFaults WentOffline();
    bool PollingStopped() const { return link_ == LinkState::PollStopped; }

    // --- whether the poll runs ---
    // On line while nobody holds it. A party that needs the plans to itself
    // for a while (a modal form or tool, going off line, entering file mode)
    // takes a hold of its own; the poll runs again once every holder has let
    // go, in whatever order. Three holds go with transitions of the run
    // itself: the identification's until the first cycle is built, that of an
    // operation that asked for one until the operation ends, and a failed
    // worker's for the rest of the run.
    bool PollRuns() const { return Polling() && !PollHeld(); }
    bool PollHeld() const { return holds_ > 0 || firstCycleDue_ || operationHoldsPoll_ || workerFailed_; }
    PollHold HoldPoll();
    // The identification built the first cycle: its hold goes.
    void FirstCycleBuilt();
    // The worker ended: nothing reaches the device again in this run.
    void WorkerFailed();
    // "Отключать если нет ответа": a cycle without any answer, or one past
    // its budget, goes off line.
    bool OfflineWhenNoAnswer() const { return offlineWhenNoAnswer_; }
    void SetOfflineWhenNoAnswer(bool on) { offlineWhenNoAnswer_ = on; }

    // --- the poll cycle under way ---
    // A cycle was built and started at `at` (a TDateTime).
    void PollCycleStarted(double at);
    // When the cycle judged last was started: a value stamped earlier was not
    // read in it (while it is completed, and until the next is judged).
    double PollCycleStart() const { return judgedStart_; }
    // The ended cycle, by the result of each request: moves the link, counts
    // the faults it shows and ends those it no longer shows. `lateReplies`:
    // the link heard the device answer after the answer wait in the cycle,
    // though a retry or the listen after an attempt may have got the value:
    // the cycle is told as late (`ReadLate` with answers, else `AnswersLate`). A request that was not sent
    // (`IsUnsent`: held back, or never reached) is neither answered nor
    // refused: it fails, and tells nothing of the device; but one held back
    // because the probe sent in its place got no answer tells silence, and
    // one whose probe got a spoilt answer tells a refused reply, with what
    // was wrong with that answer (`spoiltProbeReply`).
    PollVerdict JudgePollCycle(std::span<const ModbusResult> results, bool lateReplies = false,
                               ModbusResult spoiltProbeReply = MODBUS_OK);
    // The requests of the judged cycle that failed, by index.
    const std::vector<unsigned>& FailedRequests() const { return failed_; }
    // A failure of request `index` of the judged cycle that the device's
    // lateness explains: the late replies' line tells it, not a line of the
    // request's own. A request that got nothing at all is a lost answer, told
    // as such, where the listens caught the device's late answers: a request
    // the run performed after it (the run goes from the last request down)
    // was read, and none was held back or failed out of step for answers
    // that came after the listens. Otherwise its answer may yet come.
    bool FailedByLateness(ModbusResult result, unsigned index = 0) const
    {
        const bool lost = result == MODBUS_NO_REPLY && !cycleHeldLate_ && lastRead_ && index > *lastRead_;
        return cycleHeardLate_ && IsLatenessFailure(result) && !lost;
    }
    // What a request may fail with when its answer, or those of earlier
    // attempts, came after the wait: not taken, held back for a proof the
    // late answers did not give, or heard on a line still carrying them.
    static constexpr bool IsLatenessFailure(ModbusResult result)
    {
        return result == MODBUS_OUT_OF_STEP || result == MODBUS_NO_REPLY || result == MODBUS_NOT_PROVEN ||
               result == MODBUS_LINE_NOT_QUIET || result == MODBUS_PROBE_UNANSWERED;
    }
    // The tick after an unanswered cycle finds nothing of it to complete.
    bool TakeUnansweredCycle() { return std::exchange(unansweredCycle_, false); }
    // A tick found the cycle past its budget with the worker still in one of
    // its requests (a listen on a line that keeps sending lasts several answer
    // waits): the cycle is judged now, not once the worker lets go, from the
    // requests done (`results` from index `firstDone` on: the plan runs from
    // its last request down); those not done were not reached. Nothing read
    // in it is ever completed, so nothing of it is current: the cycle goes as
    // unanswered, told by what its failures show. Nothing is judged while no
    // request done has failed: then nothing done explains the delay, and the
    // cycle is judged whole when it ends.
    std::optional<PollVerdict> JudgeOverdueCycle(std::span<const ModbusResult> results, std::size_t firstDone,
                                                 bool lateReplies = false, ModbusResult spoiltProbeReply = MODBUS_OK);
    // An overdue cycle was judged while the worker still had it: the ticks
    // wait for it to let go, then start the next.
    bool OverdueCycleJudged() const { return unansweredCycle_; }

    // --- how old the values on view may grow ---
    // A value older than the poll interval, plus what the device's recent
    // clean cycles took, plus `kStaleSlack`, is not current, whatever the
    // cycle still running may bring: when no cycle has ended by then, the
    // values go grey and the lamp and panel 1 tell why (`CycleOverdue`).
    static constexpr std::chrono::seconds kStaleSlack{1};
    static constexpr std::size_t kCyclesKept = 4;
    void SetPollInterval(std::chrono::milliseconds interval) { interval_ = interval; }
    // The longest of the last few cycles that got every answer with the link
    // their own, from their start to their judgement (the tick that finds
    // them ended); an interval until one is known: a prompt device's cycle
    // is judged a tick after it started.
    Time::duration UsualCycle() const;
    Time::duration StaleBound() const { return interval_ + UsualCycle() + kStaleSlack; }
    // When the values on view were last made current: the judgement of the
    // cycle that read them, or going on line.
    Time LastCurrentAt() const { return lastCurrentAt_; }
    // When the values on view stop being current unless a cycle ends first:
    // the bound after they were last current, whatever holds the poll
    // meanwhile. None while they are not current, off line, in file mode, or
    // while the poll runs with no cycle under way.
    std::optional<Time> StaleDeadline() const;
    // The deadline passed while the poll is held: the values go grey and
    // the view tells that the poll is held (`LinkState::Held`). Once the
    // poll runs again they stay grey, as a cycle under way, until a cycle
    // that started after the hold is judged. False when nothing changed.
    bool HeldPastBound();
    // The deadline passed with the cycle still running: the values go grey
    // and the view tells `cause`; a cause told so is replaced only by a
    // higher one while the cycle runs. Returns what the journal is to tell
    // (a line that does not fall quiet, or late answers, start as the faults
    // they are, and the judgement of the cycle does not count them again);
    // nullopt when nothing changed (the deadline is still ahead, or the
    // cause is told).
    std::optional<PollVerdict> CycleOverdue(OverdueCause cause);
    OverdueCause Overdue() const { return overdue_; }
    // Since when the values on view are not current (by a judgement, or a
    // deadline); none while they are.
    std::optional<Time> StaleSince() const { return staleSince_; }
    // How long after its deadline the values went grey: the program's own
    // lateness in looking (a busy machine, a long handler before the timer).
    Time::duration StaleLateness() const { return staleLateness_; }
    // A tick found the cycle running (late), or past its budget. Why is known
    // only once the cycle ends: a device that answers late, a line that never
    // fell quiet, or an operation that took the link first each tell the
    // delay themselves; the judgement tells these ticks only when nothing
    // else does (`PollVerdict::lateTicksStarted`, `overBudgetStarted`).
    void PollTickLate() { cycleLate_ = true; }
    void PollTickOverBudget() { cycleOverBudget_ = true; }
    // The link served something else while the cycle under way waited (an
    // operation's run, a synchronous transaction): its delay is not the poll's.
    void PollCycleOvertaken() { cycleOvertaken_ = cycleOvertaken_ || cycleRunning_; }
    // A tick past the budget with the switch on goes off line before the
    // cycle ends: the ticks are told at once. True when that starts a run.
    bool OverBudgetBeforeJudged();

    // --- the operation the operation timer supervises ---
    // From the start of its plan until its end is handled: completed, all
    // failed, timed out, or dropped going off line or by a failed worker.
    // `holdPoll`: no poll cycle runs until then, however it ends (no poll
    // cycle between the sample reads of a signal transfer).
    void OperationStarted(bool holdPoll = false);
    void OperationEnded();
    // The operation timer ticks, and the end of a run of the operation plan is its to handle.
    bool OperationRuns() const { return operation_ && !operationAside_; }
    // A modal form sets a running operation aside (its timer stops; a hold it
    // keeps stays) and puts it back after; true when one ran.
    bool SetOperationAside();
    void PutOperationBack(bool ran);
    // The operation timer follows OperationRuns through this one follower.
    void FollowOperation(std::function<void(bool runs)> follower) { operationFollower_ = std::move(follower); }

    // --- the window's life ---
    // The first show; false when the window was shown before (a later show
    // only re-applies texts).
    bool FirstShow() { return !std::exchange(shown_, true); }
    bool WasShown() const { return shown_; }
    // The first show set the window up; from then on pages may be shown.
    void SetUpDone() { ready_ = true; }
    bool Ready() const { return ready_; }
    // What the first show left to after the first paint; taken once.
    void LeaveStartUpForLater() { startUpPending_ = true; }
    bool TakeStartUp() { return std::exchange(startUpPending_, false); }
    bool StartUpFinished() const { return ready_ && !startUpPending_; }
    // True the first time: the window's close runs once.
    bool Close() { return !std::exchange(closed_, true); }
    bool Closed() const { return closed_; }
    void BeginLanguageSwitch() { languageSwitching_ = true; }
    void EndLanguageSwitch() { languageSwitching_ = false; }
    bool LanguageSwitching() const { return languageSwitching_; }
    // The settings file did not read as one: defaults for the run, told at the first show.
    void SetSettingsAside() { settingsSetAside_ = true; }
    bool SettingsSetAside() const { return settingsSetAside_; }

    // --- re-entry guards ---
    // While set, a synchronous wait or the identification runs: timer ticks
    // and the connecting window's button do not enter the plans.
    bool InSyncWork() const { return syncDepth_ > 0; }
    // True when this is the outermost synchronous work; a retry that waited
    // for the plan is dropped then.
    bool EnterSyncWork();
    void LeaveSyncWork() { --syncDepth_; }
    // The end of a run is handled once, not from inside its own handling:
    // false while the operation tick runs already.
    bool EnterOpTick() { return !std::exchange(inOpTick_, true); }
    void LeaveOpTick() { inOpTick_ = false; }

    // --- what waits for the next completed operation ---
    // The one handler to run after it; `DeferCall` replaces one that waits.
    void DeferCall(TNotifyEvent call) { deferredCall_ = std::move(call); }
    // Only when none waits: true when `call` was kept.
    bool DeferCallUnlessWaiting(TNotifyEvent call);
    void DropDeferredCall() { deferredCall_ = nullptr; }
    TNotifyEvent TakeDeferredCall() { return std::exchange(deferredCall_, nullptr); }
    // The page the operation timer shows once the read it supervises ended.
    // The caller has cancelled the retry: a retry still waiting would show
    // another page after this one.
    void ShowAfterRead(int page)
    {
        assert(!retry_ && "a page to show while a retry waits");
        pageToShow_ = page;
    }
    // The page to show, taken once; 0 none.
    int TakePageToShow() { return std::exchange(pageToShow_, 0); }
    // The plan was busy: the retry timer repeats the tree click (an output
    // node) or shows `page` once the plan is free. The later choice wins: a
    // read under way still completes, but its page is no longer shown.
    void RetryWhenFree(int page);
    void RetryClickWhenFree() { RetryWhenFree(kRetryClick); }
    void CancelRetry();
    // What the retry timer does: nullopt nothing, kRetryClick the click, else the page.
    std::optional<int> TakeRetry();
    // A modal form sets the waiting retry aside and puts it back after.
    std::optional<int> SetRetryAside() { return TakeRetry(); }
    void PutRetryBack(std::optional<int> retry);
    static constexpr int kRetryClick = -1;

    // A link write moved the device's link: the window reconnects there.
    void ReconnectWhenDone() { reconnectPending_ = true; }
    bool ReconnectPending() const { return reconnectPending_; }
    bool TakeReconnect() { return std::exchange(reconnectPending_, false); }
    // The connecting window's button during the identification.
    void AskOffline() { offlineAsked_ = true; }
    void ForgetOfflineAsked() { offlineAsked_ = false; }
    bool OfflineAsked() const { return offlineAsked_; }
    // The click that comes with expanding a node: skipped once.
    void SkipNextTreeClick(bool skip) { skipNextTreeClick_ = skip; }
    bool TakeTreeClickSkip() { return std::exchange(skipNextTreeClick_, false); }
    // The poll list names what the device lacks, when it is next shown.
    void ReportPollListLater() { pollListReportPending_ = true; }
    bool PollListReportPending() const { return pollListReportPending_; }
    bool TakePollListReport() { return std::exchange(pollListReportPending_, false); }

private:
    friend class PollHold;
    void Enter(LinkState next);
    EndedPollFaults EndPoll(LinkState next);
    // Of the faults that say why nothing was answered, only `kept` (none: null) is here now.
    void OnlyUnansweredCause(RepeatedFault* kept, Time now);
    // A fault told with a code: a new code is a new episode, so the one told
    // is over at once (counted in `ended`); true when the journal tells the
    // fault as started.
    bool OccurredWithCode(RepeatedFault& fault, ModbusResult code, ModbusResult& told,
                          std::optional<unsigned> EndedPollFaults::* slot, EndedPollFaults& ended, Time now);
    // An occurrence in the cycle under way, counted once even when a
    // deadline told it before the cycle was judged.
    bool OccurredInCycle(RepeatedFault& fault, Time now);
    // Late replies in the cycle under way: started, or going on while they flap.
    void LateRepliesOccurred(PollVerdict& verdict, Time now);
    // Values current again, or not: their age is timed from here.
    void ValuesFreshAt(Time now);
    // Tells the listeners when what the views show has changed.
    void Changed();
    void LetGo();
    void OperationChanged();

    std::vector<Listener> listeners_;
    RunView told_; // what the listeners were last told
    std::function<Time()> clock_ = [] { return std::chrono::steady_clock::now(); };

    LinkState link_ = LinkState::OffLine;
    std::uint32_t spell_ = 0;
    unsigned holds_ = 0; // PollHold tokens kept
    bool firstCycleDue_ = false, operationHoldsPoll_ = false, workerFailed_ = false;
    bool operation_ = false, operationAside_ = false, operationTold_ = false;
    std::function<void(bool)> operationFollower_;
    bool offlineWhenNoAnswer_ = false;
    RepeatedFault silence_; // unanswered cycles since the device fell silent (told with text 116)
    RepeatedFault refused_; // cycles whose every reply was refused
    ModbusResult refusalTold_ = MODBUS_OK, refusal_ = MODBUS_OK;
    RepeatedFault unsent_; // cycles of which no request went out
    ModbusResult unsentTold_ = MODBUS_OK, unsentCause_ = MODBUS_OK;
    RepeatedFault late_, overBudget_, partial_, lateReplies_;
    bool cycleLate_ = false, cycleOverBudget_ = false; // of the cycle under way
    bool cycleRunning_ = false, cycleOvertaken_ = false;
    bool cycleHeardLate_ = false; // the judged cycle heard the device answer late
    bool cycleHeldLate_ = false;  // and held a request back, or failed one out of step, for it
    std::optional<unsigned> lastRead_; // of the judged cycle, the lowest index read: the last performed
    bool unansweredCycle_ = false;                    // the ended cycle awaiting completion got no answer
    double runningStart_ = 0.0, judgedStart_ = 0.0;
    Time runningSince_{}; // the cycle under way started, on the clock
    std::vector<const RepeatedFault*> countedInCycle_; // faults a deadline told of the cycle under way
    std::chrono::milliseconds interval_{1000};
    std::deque<Time::duration> cleanCycles_; // the latest last
    Time lastCurrentAt_{};
    // The poll was held while the cycle under way ran: what that cycle read
    // is no newer than this (the holder let it drain first).
    std::optional<Time> cycleHeldAt_;
    std::optional<Time> staleSince_;
    Time::duration staleLateness_{};
    OverdueCause overdue_ = OverdueCause::None; // told of the cycle under way by its deadline
    std::vector<unsigned> failed_;
    unsigned requests_ = 0;

    bool shown_ = false, ready_ = false, startUpPending_ = false, closed_ = false;
    bool languageSwitching_ = false, settingsSetAside_ = false;

    int syncDepth_ = 0;
    bool inOpTick_ = false;
    TNotifyEvent deferredCall_;
    int pageToShow_ = 0;
    std::optional<int> retry_;
    bool reconnectPending_ = false, offlineAsked_ = false, skipNextTreeClick_ = false;
    bool pollListReportPending_ = false;
};
