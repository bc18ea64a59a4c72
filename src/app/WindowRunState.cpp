#include "app/WindowRunState.h"

#include <algorithm>
#include <utility>

namespace {
// Adds a count to what a transition ends (a fault may end and tell a waiting count at once).
void Add(std::optional<unsigned>& slot, std::optional<unsigned> count)
{
    if (count)
        slot = slot.value_or(0) + *count;
}

// Why a cycle sent nothing is told by the cause that held most back: a line
// that never fell quiet, else a line not proven after a failure, else a run
// that ended first.
int UnsentRank(ModbusResult result)
{
    return result == MODBUS_LINE_NOT_QUIET ? 2 : result == MODBUS_NOT_PROVEN ? 1 : 0;
}
// A failure that cost its request the answer waits, or the listens of a line
// that kept sending: a cycle with one may run past the interval by it.
bool SpentWaits(ModbusResult result)
{
    switch (result) {
    case MODBUS_NO_REPLY:
    case MODBUS_WRONG_LENGTH:
    case MODBUS_LINE_NOT_QUIET:
    case MODBUS_NOT_PROVEN:
    case MODBUS_OUT_OF_STEP:
    case MODBUS_PROBE_UNANSWERED:
    case MODBUS_PROBE_SPOILT: return true;
    default: return false;
    }
}
} // namespace

bool ReplyArrived(ModbusResult result)
{
    switch (result) {
    case MODBUS_WRONG_LENGTH:
    case MODBUS_OTHER_SLAVE:
    case MODBUS_BAD_CRC:
    case MODBUS_REPLY_MISMATCH:
    case MODBUS_REPLY_TOO_LONG:
    case MODBUS_OUT_OF_STEP:
    case MODBUS_UNDRAWN_ANSWERS: return true;
    default: return IsDeviceException(result);
    }
}

bool RepeatedFault::Occurred(Time now)
{
    const bool back = !active_;
    active_ = true;
    if (!told_) {
        told_ = true;
        flapping_ = false;
        count_ = 1;
        sinceLine_ = 0;
        lastLine_ = back_ = now;
        return true;
    }
    ++count_;
    ++sinceLine_;
    if (back) {
        // Back before the journal could call it over: the same fault, going on.
        flapping_ = true;
        back_ = now;
        return false;
    }
    if (flapping_ && now - back_ >= kSteady) {
        // Back and staying: under way again, whatever count lines said of it.
        flapping_ = false;
        lastLine_ = now;
        sinceLine_ = 0;
        return true;
    }
    return false;
}

void RepeatedFault::End(Time now)
{
    if (!active_)
        return;
    active_ = false;
    lastEnd_ = now;
}

std::optional<unsigned> RepeatedFault::Over(Time now)
{
    if (!told_ || active_ || now - lastEnd_ < kQuiet)
        return std::nullopt;
    told_ = flapping_ = false;
    return std::exchange(count_, 0u);
}

std::optional<unsigned> RepeatedFault::GoesOn(Time now)
{
    if (!told_ || !flapping_ || !active_ || sinceLine_ == 0 || now - lastLine_ < kQuiet)
        return std::nullopt;
    lastLine_ = now;
    sinceLine_ = 0;
    return count_;
}

std::optional<unsigned> RepeatedFault::Close()
{
    active_ = flapping_ = false;
    if (!std::exchange(told_, false))
        return std::nullopt;
    return std::exchange(count_, 0u);
}

RunView WindowRunState::View() const
{
    RunView view;
    view.link = link_;
    if (link_ == LinkState::Refused)
        view.refusal = refusal_;
    if (link_ == LinkState::Unsent)
        view.unsent = unsentCause_;
    if (link_ == LinkState::PartlyAnswered || link_ == LinkState::ReadLate) {
        view.failedRequests = static_cast<unsigned>(failed_.size());
        view.requests = requests_;
    }
    view.pollRuns = PollRuns();
    view.retryWaits = retry_.has_value();
    return view;
}

void WindowRunState::Changed()
{
    // Values the hold let grow out of date stay grey once the poll runs
    // again, as a cycle under way, until a cycle reads them; a cycle told
    // overdue is told held once a holder takes the poll.
    if (link_ == LinkState::Held && PollRuns()) {
        Enter(LinkState::Overdue);
        overdue_ = OverdueCause::CycleRuns;
    } else if (link_ == LinkState::Overdue && PollHeld()) {
        Enter(LinkState::Held);
    }
    const RunView now = View();
    if (now == told_)
        return;
    // What the cycle under way reads is no newer than the hold that stops it.
    if (!now.pollRuns && told_.pollRuns && cycleRunning_ && !cycleHeldAt_)
        cycleHeldAt_ = Now();
    const RunView was = std::exchange(told_, now);
    // By index: a listener may add another (a page attached late).
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i](was, now);
}

void WindowRunState::Enter(LinkState next)
{
    // A new spell of current values starts whenever they become current again.
    const bool wasCurrent = ValuesCurrent();
    link_ = next;
    if (!wasCurrent && ValuesCurrent())
        ++spell_;
    if (wasCurrent && !ValuesCurrent())
        staleSince_ = Now();
    else if (ValuesCurrent())
        staleSince_.reset();
    if (next != LinkState::Overdue && !IsLinkPolling(next))
        overdue_ = OverdueCause::None;
}

void WindowRunState::ValuesFreshAt(Time now) { lastCurrentAt_ = now; }

WindowRunState::Time::duration WindowRunState::UsualCycle() const
{
    if (cleanCycles_.empty())
        return interval_;
    return *std::max_element(cleanCycles_.begin(), cleanCycles_.end());
}

std::optional<WindowRunState::Time> WindowRunState::StaleDeadline() const
{
    if (!ValuesCurrent() || link_ == LinkState::FileMode || !Polling() || (PollRuns() && !cycleRunning_))
        return std::nullopt;
    return lastCurrentAt_ + StaleBound();
}

bool WindowRunState::HeldPastBound()
{
    const std::optional<Time> deadline = StaleDeadline();
    const Time now = Now();
    if (!PollHeld() || !deadline || now < *deadline)
        return false;
    staleLateness_ = now - *deadline;
    Enter(LinkState::Held);
    Changed();
    return true;
}

void WindowRunState::GoneOnline()
{
    judgedStart_ = runningStart_ = 0.0;
    failed_.clear();
    cleanCycles_.clear(); // another device, or another link to it
    firstCycleDue_ = true; // the identification builds the first cycle, then lets go
    ValuesFreshAt(Now()); // the identification read them
    Enter(LinkState::Connected);
    Changed();
}

void WindowRunState::EnteredFileMode()
{
    judgedStart_ = runningStart_ = 0.0;
    Enter(LinkState::FileMode);
    Changed();
}

EndedPollFaults WindowRunState::EndPoll(LinkState next)
{
    unansweredCycle_ = false;
    cycleLate_ = cycleOverBudget_ = cycleRunning_ = cycleOvertaken_ = cycleHeardLate_ = cycleHeldLate_ = false;
    lastRead_.reset();
    cycleHeldAt_.reset();
    firstCycleDue_ = false;
    failed_.clear();
    countedInCycle_.clear();
    overdue_ = OverdueCause::None;
    Enter(next);
    EndedPollFaults ended{.silentCycles = silence_.Close(),
                          .refusedCycles = refused_.Close(),
                          .refusal = refusalTold_,
                          .unsentCycles = unsent_.Close(),
                          .unsent = unsentTold_,
                          .lateTicks = late_.Close(),
                          .overBudgetTicks = overBudget_.Close(),
                          .partialCycles = partial_.Close(),
                          .lateReplyCycles = lateReplies_.Close()};
    Changed();
    return ended;
}

EndedPollFaults WindowRunState::PollStopped()
{
    assert(link_ != LinkState::OffLine && link_ != LinkState::FileMode && "no poll to stop");
    return EndPoll(LinkState::PollStopped);
}

EndedPollFaults WindowRunState::WentOffline() { return EndPoll(LinkState::OffLine); }

PollHold& PollHold::operator=(PollHold&& other) noexcept
{
    if (this != &other) {
        Release();
        run_ = std::exchange(other.run_, nullptr);
    }
    return *this;
}

void PollHold::Release()
{
    if (WindowRunState* run = std::exchange(run_, nullptr))
        run->LetGo();
}

PollHold WindowRunState::HoldPoll()
{
    PollCycleOvertaken(); // the holder takes the link first
    ++holds_;
    Changed();
    return PollHold(*this);
}

void WindowRunState::LetGo()
{
    assert(holds_ > 0 && "a hold let go twice");
    --holds_;
    Changed();
}

void WindowRunState::FirstCycleBuilt()
{
    firstCycleDue_ = false;
    Changed();
}

void WindowRunState::WorkerFailed()
{
    workerFailed_ = true;
    Changed();
}

void WindowRunState::OperationChanged()
{
    if (OperationRuns() != operationTold_) {
        operationTold_ = OperationRuns();
        if (operationFollower_)
            operationFollower_(operationTold_);
    }
    Changed();
}

void WindowRunState::OperationStarted(bool holdPoll)
{
    PollCycleOvertaken(); // the worker serves the operation first
    operation_ = true;
    operationAside_ = false;
    operationHoldsPoll_ = holdPoll;
    OperationChanged();
}

void WindowRunState::OperationEnded()
{
    operation_ = operationAside_ = operationHoldsPoll_ = false;
    OperationChanged();
}

bool WindowRunState::SetOperationAside()
{
    const bool ran = OperationRuns();
    operationAside_ = operation_;
    OperationChanged();
    return ran;
}

void WindowRunState::PutOperationBack(bool ran)
{
    if (ran)
        operationAside_ = false;
    OperationChanged();
}

void WindowRunState::PollCycleStarted(double at)
{
    runningStart_ = at;
    runningSince_ = Now();
    cycleLate_ = cycleOverBudget_ = cycleOvertaken_ = false;
    cycleRunning_ = true;
    cycleHeldAt_.reset();
    countedInCycle_.clear();
    overdue_ = OverdueCause::None;
}

void WindowRunState::OnlyUnansweredCause(RepeatedFault* kept, Time now)
{
    for (RepeatedFault* fault : {&silence_, &refused_, &unsent_})
        if (fault != kept)
            fault->End(now);
}

bool WindowRunState::OccurredInCycle(RepeatedFault& fault, Time now)
{
    if (std::find(countedInCycle_.begin(), countedInCycle_.end(), &fault) != countedInCycle_.end())
        return false; // its deadline told it, and counted it
    return fault.Occurred(now);
}

bool WindowRunState::OccurredWithCode(RepeatedFault& fault, ModbusResult code, ModbusResult& told,
                                      std::optional<unsigned> EndedPollFaults::* slot, EndedPollFaults& ended,
                                      Time now)
{
    // Another code is another cause: the episode told is over, named as it
    // was told, and this one starts at once.
    if (code != told) {
        if (const std::optional<unsigned> count = fault.Close()) {
            if (ended.*slot) // an earlier episode of this fault was told over at the same judgement
                Add(ended.*slot, count);
            else
                ended.*slot = count;
            if (slot == &EndedPollFaults::refusedCycles)
                ended.refusal = told;
            else
                ended.unsent = told;
        }
    }
    const bool started = OccurredInCycle(fault, now);
    if (started)
        told = code;
    return started;
}

void WindowRunState::LateRepliesOccurred(PollVerdict& verdict, Time now)
{
    const bool away = !lateReplies_.Active();
    verdict.lateRepliesStarted = OccurredInCycle(lateReplies_, now);
    // Counted, not retold: the window tells a figure longer than the one it
    // journalled all the same.
    if (!verdict.lateRepliesStarted && lateReplies_.Active() && lateReplies_.Flapping()) {
        verdict.lateRepliesFlapping = lateReplies_.Count();
        verdict.lateRepliesBack = away;
    }
}

std::optional<PollVerdict> WindowRunState::CycleOverdue(OverdueCause cause)
{
    const Time now = Now();
    // A held poll runs no cycle to tell of: `HeldPastBound` tells the values' age then.
    if (cause == OverdueCause::None || PollHeld())
        return std::nullopt;
    if (link_ == LinkState::Overdue || (overdue_ != OverdueCause::None && IsLinkDown(link_))) {
        // Told already: only a cause of higher rank is news.
        if (cause <= overdue_ || !cycleRunning_ || PollHeld())
            return std::nullopt;
    } else {
        const std::optional<Time> deadline = StaleDeadline();
        if (!deadline || now < *deadline)
            return std::nullopt;
        staleLateness_ = now - *deadline;
    }
    overdue_ = cause;
    const bool wasCurrent = ValuesCurrent();
    PollVerdict verdict;
    verdict.goingOn.refusal = verdict.ended.refusal = refusalTold_;
    verdict.goingOn.unsent = verdict.ended.unsent = unsentTold_;
    switch (cause) {
    case OverdueCause::LineNotQuiet:
        OnlyUnansweredCause(&unsent_, now);
        unsentCause_ = MODBUS_LINE_NOT_QUIET;
        verdict.unsentStarted = OccurredWithCode(unsent_, MODBUS_LINE_NOT_QUIET, unsentTold_,
                                                 &EndedPollFaults::unsentCycles, verdict.ended, now);
        verdict.unsent = MODBUS_LINE_NOT_QUIET;
        countedInCycle_.push_back(&unsent_);
        Enter(LinkState::Unsent);
        break;
    case OverdueCause::AnswersLate:
        OnlyUnansweredCause(nullptr, now);
        LateRepliesOccurred(verdict, now);
        countedInCycle_.push_back(&lateReplies_);
        Enter(LinkState::AnswersLate);
        break;
    default:
        Enter(LinkState::Overdue);
        break;
    }
    if (wasCurrent)
        staleSince_ = now; // the moment the deadline was looked at
    Changed();
    return verdict;
}

bool WindowRunState::OverBudgetBeforeJudged()
{
    cycleOverBudget_ = true;
    return overBudget_.Occurred(Now());
}

PollVerdict WindowRunState::JudgePollCycle(std::span<const ModbusResult> results, bool lateReplies,
                                           ModbusResult spoiltProbeReply)
{
    const Time now = Now();
    PollVerdict verdict;
    EndedPollFaults& ended = verdict.ended;
    // Each repeated fault beside the slot its count is told in. Those that
    // stayed away are told over before anything starts again; those that
    // flap are told as going on once this cycle has shown what is here now
    // (`goingOn` below), so that such a line names a fault that is.
    const std::pair<RepeatedFault*, std::optional<unsigned> EndedPollFaults::*> faults[] = {
        {&silence_, &EndedPollFaults::silentCycles},     {&refused_, &EndedPollFaults::refusedCycles},
        {&unsent_, &EndedPollFaults::unsentCycles},      {&late_, &EndedPollFaults::lateTicks},
        {&overBudget_, &EndedPollFaults::overBudgetTicks}, {&partial_, &EndedPollFaults::partialCycles},
        {&lateReplies_, &EndedPollFaults::lateReplyCycles},
    };
    for (const auto& [fault, slot] : faults)
        Add(ended.*slot, fault->Over(now));
    ended.refusal = refusalTold_;
    ended.unsent = unsentTold_;
    const auto goingOn = [&] {
        for (const auto& [fault, slot] : faults)
            Add(verdict.goingOn.*slot, fault->GoesOn(now));
        verdict.goingOn.refusal = refusalTold_;
        verdict.goingOn.unsent = unsentTold_;
        countedInCycle_.clear();
    };

    judgedStart_ = runningStart_;
    failed_.clear();
    requests_ = static_cast<unsigned>(results.size());
    bool portLost = false;
    // Answers no request drew came on the line: whatever else the cycle met,
    // that is what makes its values not the device's.
    const bool undrawn = std::find(results.begin(), results.end(), MODBUS_UNDRAWN_ANSWERS) != results.end();
    unsigned sent = 0;
    ModbusResult refusal = MODBUS_OK, unsent = MODBUS_OK;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ModbusResult result = results[i];
        if (result == MODBUS_OK) {
            ++sent;
            continue;
        }
        failed_.push_back(static_cast<unsigned>(i));
        portLost = portLost || result == MODBUS_PORT_LOST;
        if (result == MODBUS_OUT_OF_STEP)
            ++verdict.outOfStep;
        if (result == MODBUS_PROBE_UNANSWERED) {
            // The request stayed back, but the probe sent in its place got
            // nothing: silent, unless the device answered elsewhere.
            ++sent;
            continue;
        }
        if (result == MODBUS_PROBE_SPOILT) {
            // Stayed back too, but the device answered the probe, spoilt.
            ++sent;
            if (refusal == MODBUS_OK)
                refusal = spoiltProbeReply != MODBUS_OK ? spoiltProbeReply : result;
            continue;
        }
        if (IsUnsent(result)) {
            if (unsent == MODBUS_OK || UnsentRank(result) > UnsentRank(unsent))
                unsent = result;
            continue;
        }
        ++sent;
        if (ReplyArrived(result) && refusal == MODBUS_OK)
            refusal = result;
    }
    // The device was heard answering after the wait: the requests that failed
    // for it, and the time the cycle took, are the lateness's, which the late
    // replies' line tells; it is told as late, not as partly answered. A
    // failure the lateness does not explain (a lost answer, a refusal) is the
    // cycle's own, told as it would be from a device in time.
    // A line that never fell quiet held every request back: that is what
    // the cycle met, whatever the noise made of the answers heard meanwhile.
    const bool babbling = sent == 0 && unsent == MODBUS_LINE_NOT_QUIET;
    const bool late = !undrawn && !babbling && (verdict.outOfStep > 0 || lateReplies);
    cycleHeardLate_ = late;
    cycleHeldLate_ = std::any_of(results.begin(), results.end(), [](ModbusResult result) {
        return result != MODBUS_NO_REPLY && IsLatenessFailure(result);
    });
    const auto read = std::find(results.begin(), results.end(), ModbusResult{MODBUS_OK});
    lastRead_ = read == results.end() ? std::nullopt : std::optional(static_cast<unsigned>(read - results.begin()));
    // A request the run did not reach waited for the late ones before it.
    bool ownFailures = false;
    for (std::size_t i = 0; i < results.size(); ++i)
        ownFailures = ownFailures || (results[i] != MODBUS_OK && !FailedByLateness(results[i], static_cast<unsigned>(i)) &&
                                      !(late && results[i] == MODBUS_NOT_PERFORMED));
    // Ticks that found the cycle running, or past its budget, are the poll's
    // own delay only when nothing the cycle met explains them: no late device,
    // no request that waited out its answer or a line that kept sending, and
    // no operation served before it. Whatever explains them is told instead.
    const bool explained = late || cycleOvertaken_ || std::any_of(results.begin(), results.end(), SpentWaits);
    const bool lateTicks = std::exchange(cycleLate_, false) && !explained;
    const bool overBudget = std::exchange(cycleOverBudget_, false) && !explained;
    // A cycle that got every answer, with the link its own, tells how long
    // the device's cycles take: the values' bound follows it.
    if (cycleRunning_ && !cycleOvertaken_ && !results.empty() && failed_.empty()) {
        cleanCycles_.push_back(now - runningSince_);
        if (cleanCycles_.size() > kCyclesKept)
            cleanCycles_.pop_front();
    }
    cycleRunning_ = cycleOvertaken_ = false;

    // A run of late or over-budget cycles ends with the first cycle that ended
    // without one, a run of partly answered cycles with the first that had no
    // failure (or whose failures the lateness explains), late replies with the
    // first cycle without one.
    if (!ownFailures)
        partial_.End(now);
    if (lateTicks)
        verdict.lateTicksStarted = late_.Occurred(now);
    else
        late_.End(now);
    if (overBudget)
        verdict.overBudgetStarted = overBudget_.Occurred(now);
    else
        overBudget_.End(now);
    if (late)
        LateRepliesOccurred(verdict, now);
    else
        lateReplies_.End(now);

    if (results.empty()) {
        goingOn();
        Changed();
        return verdict; // nothing asked, nothing learnt of the link
    }
    assert(Polling() && "a judged cycle while not polling");
    if (failed_.size() == results.size()) {
        verdict.unanswered = unansweredCycle_ = true;
        if (portLost) {
            // A silence or refusal that was told goes on as a lost port: its
            // count still ends it. The lost port itself the link tells.
            for (RepeatedFault* fault : {&silence_, &refused_, &unsent_})
                if (fault->Active())
                    fault->Occurred(now);
            Enter(LinkState::Lost);
        } else if (undrawn) {
            OnlyUnansweredCause(&refused_, now);
            refusal_ = MODBUS_UNDRAWN_ANSWERS;
            verdict.refusalStarted = OccurredWithCode(refused_, MODBUS_UNDRAWN_ANSWERS, refusalTold_,
                                                      &EndedPollFaults::refusedCycles, ended, now);
            verdict.refusal = MODBUS_UNDRAWN_ANSWERS;
            Enter(LinkState::Refused);
        } else if (late) {
            // The device was heard, after the wait: what it lacks is time, and
            // the late replies are told as such.
            OnlyUnansweredCause(nullptr, now);
            Enter(LinkState::AnswersLate);
        } else if (sent == 0) {
            // Nothing went out: nothing is known of the device, and the link
            // gets no answer.
            OnlyUnansweredCause(&unsent_, now);
            unsentCause_ = unsent;
            verdict.unsentStarted =
                OccurredWithCode(unsent_, unsent, unsentTold_, &EndedPollFaults::unsentCycles, ended, now);
            verdict.unsent = unsent;
            Enter(LinkState::Unsent);
        } else if (refusal != MODBUS_OK) {
            // A device that answers, if only with refusals or spoilt replies,
            // is no silent one, whatever else got nothing: a reply late past
            // the wait (a busy machine, or a device slow this time) gets
            // nothing, and a lost frame does, beside the refusals.
            OnlyUnansweredCause(&refused_, now);
            refusal_ = refusal;
            verdict.refusalStarted =
                OccurredWithCode(refused_, refusal, refusalTold_, &EndedPollFaults::refusedCycles, ended, now);
            verdict.refusal = refusal;
            Enter(LinkState::Refused);
        } else {
            OnlyUnansweredCause(&silence_, now);
            verdict.silenceStarted = OccurredInCycle(silence_, now);
            Enter(LinkState::Silent);
        }
    } else {
        OnlyUnansweredCause(nullptr, now);
        // A lost port is told by the link, and how much failed on it.
        if (ownFailures && !portLost)
            verdict.partialStarted = partial_.Occurred(now);
        // Read, at the device's pace, the values it gave current: late, unless
        // something else failed too, which is not hidden behind the lateness.
        // A cycle a hold stopped read them before the hold: when that is
        // longer ago than their bound they are not current, and the next
        // cycle reads them anew.
        const Time readAt = cycleHeldAt_.value_or(now);
        if (readAt + StaleBound() <= now) {
            Enter(LinkState::Overdue);
            overdue_ = OverdueCause::CycleRuns;
        } else {
            Enter(ownFailures ? LinkState::PartlyAnswered : late ? LinkState::ReadLate : LinkState::Connected);
            ValuesFreshAt(readAt);
        }
    }
    cycleHeldAt_.reset();
    goingOn();
    Changed();
    return verdict;
}

std::optional<PollVerdict> WindowRunState::JudgeOverdueCycle(std::span<const ModbusResult> results,
                                                             std::size_t firstDone, bool lateReplies,
                                                             ModbusResult spoiltProbeReply)
{
    std::vector<ModbusResult> judged(results.size(), MODBUS_NOT_PERFORMED);
    bool failure = false;
    for (std::size_t i = firstDone; i < results.size(); ++i) {
        failure = failure || results[i] != MODBUS_OK;
        // Read, but never completed: nothing of it is shown as current.
        if (results[i] != MODBUS_OK)
            judged[i] = results[i];
    }
    if (!failure)
        return std::nullopt;
    return JudgePollCycle(judged, lateReplies, spoiltProbeReply);
}

bool WindowRunState::EnterSyncWork()
{
    PollCycleOvertaken(); // its transactions go before the poll's
    if (syncDepth_++ != 0)
        return false;
    CancelRetry();
    return true;
}

bool WindowRunState::DeferCallUnlessWaiting(TNotifyEvent call)
{
    if (deferredCall_)
        return false;
    deferredCall_ = std::move(call);
    return true;
}

void WindowRunState::RetryWhenFree(int page)
{
    pageToShow_ = 0;
    retry_ = page;
    Changed();
}

void WindowRunState::CancelRetry()
{
    retry_.reset();
    Changed();
}

std::optional<int> WindowRunState::TakeRetry()
{
    std::optional<int> retry = std::exchange(retry_, std::nullopt);
    Changed();
    return retry;
}

void WindowRunState::PutRetryBack(std::optional<int> retry)
{
    if (!retry)
        return;
    retry_ = retry;
    Changed();
}
