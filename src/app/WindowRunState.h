#pragma once
// Where the main window's run stands, in one place that its timers, handlers
// and views consult: what the link gives (and so whether the values on view are
// the device's current ones), the faults the poll keeps meeting, the window's
// own life, the re-entry guards and what waits for the next completed
// operation. Every change is a named transition; pairs that cannot both hold
// are refused in debug builds. GUI thread only.
#include <cassert>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/vcl/Component.h"

// What the link gives the window.
enum class LinkState : std::uint8_t {
    OffLine,     // nothing is read
    Connected,   // on line, and the last judged poll cycle got answers
    Silent,      // on line, a whole poll cycle got no answer on a port that is there
    Lost,        // on line, the port itself went away
    PollStopped, // on line, but no poll cycle can be built: nothing refreshes
    FileMode,    // the values come from an image file
};

// A fault that recurs every cycle or tick while its cause lasts: the journal
// tells it when it starts and, with how often it came, when it ends.
class RepeatedFault {
public:
    // True for the first occurrence of a run of them.
    bool Occurred() { return count_++ == 0; }
    // How often it came, when it was under way; it is over then.
    std::optional<unsigned> End()
    {
        if (count_ == 0)
            return std::nullopt;
        return std::exchange(count_, 0u);
    }
    bool Active() const { return count_ > 0; }

private:
    unsigned count_ = 0;
};

// The repeated faults of the poll that a transition ended, with how often each came.
struct EndedPollFaults {
    std::optional<unsigned> silentCycles;    // cycles without any answer (text 116)
    std::optional<unsigned> lateTicks;       // ticks that found a cycle running late (text 121)
    std::optional<unsigned> overBudgetTicks; // ticks that found one past its budget (text 115)
    std::optional<unsigned> partialCycles;   // cycles that got only some answers (text 122)
};

class WindowRunState {
public:
    // --- the link, and whether the values shown are current ---
    LinkState Link() const { return link_; }
    // Fresh from the device in the last judged cycle (or from the image): only
    // then are values shown as current and added to grids, charts and files.
    bool ValuesCurrent() const { return link_ == LinkState::Connected || link_ == LinkState::FileMode; }
    // On line, but the device or its port gives nothing.
    bool LinkDown() const { return link_ == LinkState::Silent || link_ == LinkState::Lost; }
    // Counts the spells of current values: a trend whose last point is of an
    // earlier spell breaks its line before the next one.
    std::uint32_t CurrentSpell() const { return spell_; }

    // Identified on line: the first poll cycle runs.
    void GoneOnline() { Enter(LinkState::Connected); }
    void EnteredFileMode() { Enter(LinkState::FileMode); }
    // A judged poll cycle got no answer at all; `portLost` when the port went
    // away. True when the device falls silent with it: the caller tells that
    // once (a lost port is told by the link itself).
    bool CycleUnanswered(bool portLost);
    // A judged cycle got answers: it ends a silence that was told.
    EndedPollFaults CycleAnswered();
    // The cycle builder failed: no polling until the next connect. Ends what
    // the poll met, as going off line does.
    EndedPollFaults PollStopped();
    // Off line, from anywhere.
    EndedPollFaults WentOffline();
    bool PollingStopped() const { return link_ == LinkState::PollStopped; }

    // --- the poll cycle under way ---
    // A cycle was built and started at `at` (a TDateTime): a value stamped
    // earlier was not read in it.
    void PollCycleStarted(double at);
    double PollCycleStart() const { return cycleStart_; }
    // The tick after an unanswered cycle finds nothing of it to complete.
    bool TakeUnansweredCycle() { return std::exchange(unansweredCycle_, false); }
    // A tick found the cycle running: true when it starts a run of late (or
    // over-budget) ticks, which the caller tells once.
    bool PollTickLate();
    bool PollTickOverBudget();
    // A cycle ended: a run of late or over-budget ticks ends with the first
    // cycle that ended without one, a run of partly answered cycles with the
    // first that had no failure (`failures` false).
    EndedPollFaults PollCycleEnded(bool failures);
    // The ended cycle got only some answers: true when it starts a run of them.
    bool PollCyclePartlyAnswered() { return partial_.Occurred(); }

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
    // True when this is the outermost synchronous work.
    bool EnterSyncWork() { return syncDepth_++ == 0; }
    void LeaveSyncWork() { --syncDepth_; }
    bool inOpTick = false; // the end of a run is handled once, not from inside its own handling

    // --- what waits for the next completed operation ---
    // The one handler to run after it.
    TNotifyEvent deferredCall;
    // The page the operation timer shows once the read it supervises ended.
    // The caller has stopped the retry timer: a retry still waiting would
    // show another page after this one.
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
    void RetryWhenFree(int page)
    {
        pageToShow_ = 0;
        retry_ = page;
    }
    void RetryClickWhenFree() { RetryWhenFree(kRetryClick); }
    void CancelRetry() { retry_.reset(); }
    // What the retry timer does: nullopt nothing, kRetryClick the click, else the page.
    std::optional<int> TakeRetry() { return std::exchange(retry_, std::nullopt); }
    static constexpr int kRetryClick = -1;

    bool reconnectPending = false;      // a link write moved the device's link: reconnect there
    bool offlineAsked = false;          // the connecting window's button during identification
    bool skipNextTreeClick = false;     // the click that comes with expanding a node
    bool pollListReportPending = false; // the poll list names what the device lacks

private:
    void Enter(LinkState next);
    EndedPollFaults EndPoll(LinkState next);

    LinkState link_ = LinkState::OffLine;
    std::uint32_t spell_ = 0;
    RepeatedFault silence_; // unanswered cycles since the device fell silent (told with text 116)
    RepeatedFault late_, overBudget_, partial_;
    bool cycleLate_ = false, cycleOverBudget_ = false; // of the cycle under way
    bool unansweredCycle_ = false;                    // the ended cycle awaiting completion got no answer
    double cycleStart_ = 0.0;

    bool shown_ = false, ready_ = false, startUpPending_ = false, closed_ = false;
    bool languageSwitching_ = false, settingsSetAside_ = false;

    int syncDepth_ = 0;
    int pageToShow_ = 0;
    std::optional<int> retry_;
};
