#pragma once
// A modal form that uses the operation plan (value formats, dumps, the MMI
// wizard, calibration) must not meet a timer tick entering the same plan: the
// four timers stop and both plans drain before the form opens. Afterwards the
// timers run again as they were, but only while the mode found at the start
// still holds: a form that went off line leaves them off. The poll and the
// waiting retry are the run state's: held and set aside there.
#include <array>

#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"

class ModalTimersPause {
public:
    explicit ModalTimersPause(TForm1& form) : form_(form), mode_(form.Mode())
    {
        WindowRunState& run = form_.RunState();
        pollRan_ = run.PollRuns();
        run.HoldPoll();
        retry_ = run.SetRetryAside();
        for (std::size_t i = 0; i < timers_.size(); ++i) {
            enabled_[i] = timers_[i]->Enabled();
            timers_[i]->SetEnabled(false);
        }
        ProgramObjects& program = Program();
        program.Waiter.WaitFor(&program.OperationPlan);
        program.Waiter.WaitFor(&program.PollPlan);
    }
    ~ModalTimersPause()
    {
        if (form_.Mode() != mode_)
            return;
        for (std::size_t i = 0; i < timers_.size(); ++i)
            if (enabled_[i])
                timers_[i]->SetEnabled(true);
        WindowRunState& run = form_.RunState();
        if (pollRan_)
            run.ResumePoll();
        run.PutRetryBack(retry_);
    }
    ModalTimersPause(const ModalTimersPause&) = delete;
    ModalTimersPause& operator=(const ModalTimersPause&) = delete;

private:
    TForm1& form_;
    WorkMode mode_;
    std::array<TTimer*, 2> timers_{form_.TimerOp, form_.TimerCorio};
    std::array<bool, 2> enabled_{};
    bool pollRan_ = false;
    std::optional<int> retry_;
};
