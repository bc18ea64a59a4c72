#include "app/WindowRunState.h"

namespace {
// Adds a count to what a transition ends (a fault may end and tell a waiting count at once).
void Add(std::optional<unsigned>& slot, std::optional<unsigned> count)
{
    if (count)
        slot = slot.value_or(0) + *count;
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
    case MODBUS_LINE_NOT_QUIET:
    case MODBUS_OUT_OF_STEP: return true;
    default: return IsDeviceException(result);
    }
}

bool RepeatedFault::Occurred(Time now)
{
    ++count_;
    if (active_)
        return false;
    active_ = true;
    // Back before the journal could call it over: the same trouble, counted.
    flapping_ = lastEnd_ && now - *lastEnd_ < kQuiet;
    if (flapping_)
        return false;
    count_ = 1; // a count still waiting was told by Due, which runs first
    lastLine_ = now;
    return true;
}

std::optional<unsigned> RepeatedFault::End(Time now)
{
    if (!active_)
        return std::nullopt;
    active_ = false;
    lastEnd_ = now;
    if (flapping_ && lastLine_ && now - *lastLine_ < kQuiet)
        return std::nullopt; // its count waits for the minute
    lastLine_ = now;
    return std::exchange(count_, 0u);
}

std::optional<unsigned> RepeatedFault::Due(Time now)
{
    if (active_ || count_ == 0 || (lastLine_ && now - *lastLine_ < kQuiet))
        return std::nullopt;
    lastLine_ = now;
    return std::exchange(count_, 0u);
}

std::optional<unsigned> RepeatedFault::Close()
{
    active_ = flapping_ = false;
    lastEnd_.reset();
    lastLine_.reset();
    if (count_ == 0)
        return std::nullopt;
    return std::exchange(count_, 0u);
}

RunView WindowRunState::View() const
{
    RunView view;
    view.link = link_;
    if (link_ == LinkState::Refused)
        view.refusal = refusal_;
    if (link_ == LinkState::PartlyAnswered) {
        view.failedRequests = static_cast<unsigned>(failed_.size());
        view.requests = requests_;
    }
    view.pollRuns = PollRuns();
    view.retryWaits = retry_.has_value();
    return view;
}

void WindowRunState::Changed()
{
    const RunView now = View();
    if (now == told_)
        return;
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
}

void WindowRunState::GoneOnline()
{
    judgedStart_ = runningStart_ = 0.0;
    failed_.clear();
    firstCycleDue_ = true; // the identification builds the first cycle, then lets go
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
    cycleLate_ = cycleOverBudget_ = false;
    firstCycleDue_ = false;
    failed_.clear();
    Enter(next);
    EndedPollFaults ended{.silentCycles = silence_.Close(),
                          .refusedCycles = refused_.Close(),
                          .refusal = refusalTold_,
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
    cycleLate_ = cycleOverBudget_ = false;
}

bool WindowRunState::PollTickLate()
{
    cycleLate_ = true;
    return late_.Occurred(Now());
}

bool WindowRunState::PollTickOverBudget()
{
    cycleOverBudget_ = true;
    return overBudget_.Occurred(Now());
}

PollVerdict WindowRunState::JudgePollCycle(std::span<const ModbusResult> results, bool lateReplies)
{
    const Time now = Now();
    PollVerdict verdict;
    EndedPollFaults& ended = verdict.ended;
    // Counts that flapping faults left waiting are told before anything starts again.
    Add(ended.silentCycles, silence_.Due(now));
    Add(ended.refusedCycles, refused_.Due(now));
    Add(ended.lateTicks, late_.Due(now));
    Add(ended.overBudgetTicks, overBudget_.Due(now));
    Add(ended.partialCycles, partial_.Due(now));
    Add(ended.lateReplyCycles, lateReplies_.Due(now));
    ended.refusal = refusalTold_;

    judgedStart_ = runningStart_;
    failed_.clear();
    requests_ = static_cast<unsigned>(results.size());
    bool portLost = false, allArrived = true;
    ModbusResult refusal = MODBUS_OK;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ModbusResult result = results[i];
        if (result == MODBUS_OK)
            continue;
        failed_.push_back(static_cast<unsigned>(i));
        portLost = portLost || result == MODBUS_PORT_LOST;
        if (result == MODBUS_OUT_OF_STEP)
            ++verdict.outOfStep;
        if (!ReplyArrived(result))
            allArrived = false;
        else if (refusal == MODBUS_OK)
            refusal = result;
    }
    const bool failures = !failed_.empty();

    // A run of late or over-budget ticks ends with the first cycle that ended
    // without one, a run of partly answered cycles with the first that had no
    // failure, late replies with the first cycle without one.
    if (!failures)
        Add(ended.partialCycles, partial_.End(now));
    if (!cycleLate_)
        Add(ended.lateTicks, late_.End(now));
    if (!cycleOverBudget_)
        Add(ended.overBudgetTicks, overBudget_.End(now));
    if (verdict.outOfStep > 0 || lateReplies)
        verdict.lateRepliesStarted = lateReplies_.Occurred(now);
    else
        Add(ended.lateReplyCycles, lateReplies_.End(now));

    if (results.empty()) {
        Changed();
        return verdict; // nothing asked, nothing learnt of the link
    }
    assert(Polling() && "a judged cycle while not polling");
    const auto endRefusal = [&] {
        Add(ended.refusedCycles, refused_.End(now));
        ended.refusal = refusalTold_;
    };
    if (failed_.size() == results.size()) {
        verdict.unanswered = unansweredCycle_ = true;
        if (portLost) {
            // A silence or refusal that was told goes on as a lost port: its
            // count still ends it. The lost port itself the link tells.
            if (silence_.Active())
                silence_.Occurred(now);
            if (refused_.Active())
                refused_.Occurred(now);
            Enter(LinkState::Lost);
        } else if (allArrived) {
            Add(ended.silentCycles, silence_.End(now));
            refusal_ = refusal;
            verdict.refusalStarted = refused_.Occurred(now);
            if (verdict.refusalStarted)
                refusalTold_ = refusal;
            verdict.refusal = refusal;
            Enter(LinkState::Refused);
        } else {
            endRefusal();
            verdict.silenceStarted = silence_.Occurred(now);
            Enter(LinkState::Silent);
        }
    } else {
        Add(ended.silentCycles, silence_.End(now));
        endRefusal();
        // A lost port is told by the link, and how much failed on it.
        if (failures && !portLost)
            verdict.partialStarted = partial_.Occurred(now);
        Enter(failures ? LinkState::PartlyAnswered : LinkState::Connected);
    }
    Changed();
    return verdict;
}

bool WindowRunState::EnterSyncWork()
{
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
