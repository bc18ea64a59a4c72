#pragma once
// The worker thread: all traffic with the flowmeter runs here so the GUI never
// waits on the line. Until told to end it works off OperationPlan first, then
// PollPlan, one request per step, sleeping 3 character-time units after each
// step; while both plans are idle it sleeps until a plan is started (or it is
// told to end), waking for nothing else. On line a request is a Modbus transaction; in file mode
// reads and writes are served from the device image; off line every request
// fails with MODBUS_NOT_CONNECTED. A port whose line fails under way is closed
// and journalled once as lost; its requests fail with MODBUS_PORT_LOST until
// the GUI opens it again. A port that does not open again after a write moved
// the device's link is lost the same way, and the journal says why.
//
// A run on line ends with a listen to the line (ModbusMaster::HearLineOut)
// before it is published idle; if the line carried answers no request drew
// during the run, its answers that carry values fail with
// MODBUS_UNDRAWN_ANSWERS (comm/UndrawnAnswers.h) before anyone sees them.
//
// The worker never touches the GUI: the message box of an image write and the
// look at the device's standard-link switch run on the main thread through the
// main-thread queue, while the worker waits. An exception inside a step ends
// the worker for good: OperationPlan is stopped with one failure and
// HasFailed() becomes true.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "comm/DeviceImage.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanStep.h"
#include "comm/UndrawnAnswers.h"

enum class WorkMode : std::uint8_t { Offline = 0, Online = 1, File = 2 };

class ThreadCom {
public:
    // Starts the thread. The plans, the link and the master must outlive it.
    ThreadCom(CommunicationPlan& operationPlan, CommunicationPlan& pollPlan, ComLink& link, ModbusMaster& master);
    // Tells the thread to end and waits for it (the step under way is finished first).
    ~ThreadCom();
    ThreadCom(const ThreadCom&) = delete;
    ThreadCom& operator=(const ThreadCom&) = delete;

    bool HasFailed() const { return failed_.load(std::memory_order_acquire); }
    AnswerCounters& Counters() { return counters_; }

    void SetWorkMode(WorkMode mode) { mode_.store(mode); }
    WorkMode GetWorkMode() const { return mode_.load(); }

    // The image of file mode; null when none is open. The worker keeps the one
    // it is using alive until its step ends.
    void SetDeviceImage(std::shared_ptr<const DeviceImage> image);
    std::shared_ptr<const DeviceImage> GetDeviceImage() const;

    // Runs on the main thread: whether the device ignores its own link
    // parameters. Unset: it never does.
    void SetStandardLinkSwitchTest(std::function<bool()> test);
    // Runs on the worker as soon as a run of OperationPlan has ended (its
    // results published, the plan idle), so that its end is handled at once
    // rather than at the supervisor's next tick: it must only hand the news
    // to the main thread. Unset: nobody is told.
    void SetOperationEndedNotice(std::function<void()> notice);

private:
    enum class PlanKind { Operation, Poll };

    void Execute();
    bool Step(CommunicationPlan& plan, PlanKind kind);
    // Nullopt when the request is not performed in this mode: it counts as done.
    std::optional<ModbusResult> Perform(CommunicationPlan& plan, unsigned i, PlanKind kind);
    std::optional<ModbusResult> PerformOnline(CommunicationPlan& plan, unsigned i, PlanKind kind);
    std::optional<ModbusResult> PerformFromImage(CommunicationPlan& plan, unsigned i, PlanKind kind);
    void Fail();
    void JournalLostPort();
    // The run of `plan` ends: its answers judged by what the line carried.
    void EndRun(CommunicationPlan& plan, PlanKind kind);
    RunLineWatch& Watch(PlanKind kind) { return watches_[kind == PlanKind::Operation ? 0 : 1]; }

    // Points both plans at the wake-up for the worker's lifetime.
    class WakeupHook {
    public:
        WakeupHook(CommunicationPlan& a, CommunicationPlan& b, PlanWakeup& wakeup);
        ~WakeupHook();
        WakeupHook(const WakeupHook&) = delete;
        WakeupHook& operator=(const WakeupHook&) = delete;

    private:
        CommunicationPlan& a_;
        CommunicationPlan& b_;
    };

    CommunicationPlan& operationPlan_;
    CommunicationPlan& pollPlan_;
    ComLink& link_;
    ModbusMaster& master_;
    AnswerCounters counters_;
    RunLineWatch watches_[2]; // the operation plan's run, the poll plan's
    std::atomic<WorkMode> mode_{WorkMode::Offline};
    std::atomic<bool> terminate_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> finished_{false};

    mutable std::mutex hooksMutex_;
    std::shared_ptr<const DeviceImage> image_;
    std::function<bool()> standardLinkSwitchTest_;
    std::function<void()> operationEnded_;

    PlanWakeup wakeup_;
    WakeupHook wakeupHook_{operationPlan_, pollPlan_, wakeup_}; // after the wake-up, before the thread
    std::thread thread_; // last: starts once everything above is built
};
