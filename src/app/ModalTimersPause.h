#pragma once
// A modal form that uses the operation plan (value formats, dumps, the MMI
// wizard, calibration) must not meet a timer tick entering the same plan: the
// four timers stop and both plans drain before the form opens. Afterwards the
// timers run again as they were, but only while the mode found at the start
// still holds: a form that went off line leaves them off. The poll, the
// running operation and the waiting retry are the run state's: the form
// holds the poll with a hold of its own, and sets the other two aside there.
#include <optional>

#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"

class ModalTimersPause {
public:
    explicit ModalTimersPause(TForm1& form) : form_(form), mode_(form.Mode()), pollHold_(form.RunState().HoldPoll())
    {
        WindowRunState& run = form_.RunState();
        retry_ = run.SetRetryAside();
        operationRan_ = run.SetOperationAside();
        corioEnabled_ = form_.TimerCorio->Enabled();
        form_.TimerCorio->SetEnabled(false);
        ProgramObjects& program = Program();
        program.Waiter.WaitFor(&program.OperationPlan);
        program.Waiter.WaitFor(&program.PollPlan);
    }
    ~ModalTimersPause()
    {
        // The form's hold goes in any case: it holds nobody else's.
        pollHold_.Release();
        if (form_.Mode() != mode_)
            return;
        if (corioEnabled_)
            form_.TimerCorio->SetEnabled(true);
        WindowRunState& run = form_.RunState();
        run.PutOperationBack(operationRan_);
        run.PutRetryBack(retry_);
    }
    ModalTimersPause(const ModalTimersPause&) = delete;
    ModalTimersPause& operator=(const ModalTimersPause&) = delete;

private:
    TForm1& form_;
    WorkMode mode_;
    PollHold pollHold_;
    bool corioEnabled_ = false, operationRan_ = false;
    std::optional<int> retry_;
};
