#include "comm/ThreadCom.h"

#include <sys/prctl.h>

#include <chrono>

#include "comm/LinkCheck.h"
#include "comm/LinkSettings.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/MainThreadQueue.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kPauseUnitsAfterStep = 3;
constexpr int kMessageCaptionId = 50; // the program title
constexpr int kLostPortId = 830;      // "Потерян порт " and the port's name
constexpr int kImageChangedId = 3306; // the image changed while worked on; its name follows

void ShowWarningBox(const std::string& text)
{
    Dialogs().MessageBox(text, LoadStr(kMessageCaptionId), MB_OK | MB_ICONWARNING);
}

// Marks the plan's request as working on a file for as long as it lives.
class WorkOnFile {
public:
    explicit WorkOnFile(CommunicationPlan& plan) : plan_(plan) { plan_.onFile.store(true); }
    ~WorkOnFile()
    {
        plan_.onFile.store(false);
        WakeMainThreadWaits(); // a wait's budget runs again from the file's end
    }
    WorkOnFile(const WorkOnFile&) = delete;
    WorkOnFile& operator=(const WorkOnFile&) = delete;

private:
    CommunicationPlan& plan_;
};

} // namespace

ThreadCom::ThreadCom(CommunicationPlan& operationPlan, CommunicationPlan& pollPlan, ComLink& link,
                     ModbusMaster& master)
    : operationPlan_(operationPlan), pollPlan_(pollPlan), link_(link), master_(master),
      thread_([this] { Execute(); })
{
}

// Set before the thread starts: a start of either plan ends the idle wait.
ThreadCom::WakeupHook::WakeupHook(CommunicationPlan& a, CommunicationPlan& b, PlanWakeup& wakeup) : a_(a), b_(b)
{
    a_.SetWakeup(&wakeup);
    b_.SetWakeup(&wakeup);
}

ThreadCom::WakeupHook::~WakeupHook()
{
    a_.SetWakeup(nullptr);
    b_.SetWakeup(nullptr);
}

ThreadCom::~ThreadCom()
{
    terminate_.store(true);
    wakeup_.Notify();
    // The worker may be waiting for a call it queued for the main thread: keep
    // serving the queue while it finishes, or the two would wait for each other.
    if (IsMainThread()) {
        while (!finished_.load())
            if (!CheckSynchronize())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_.join();
}

void ThreadCom::SetDeviceImage(std::shared_ptr<const DeviceImage> image)
{
    const std::lock_guard lock(hooksMutex_);
    image_ = std::move(image);
}

std::shared_ptr<const DeviceImage> ThreadCom::GetDeviceImage() const
{
    const std::lock_guard lock(hooksMutex_);
    return image_;
}

void ThreadCom::SetStandardLinkSwitchTest(std::function<bool()> test)
{
    const std::lock_guard lock(hooksMutex_);
    standardLinkSwitchTest_ = std::move(test);
}

void ThreadCom::SetOperationEndedNotice(std::function<void()> notice)
{
    const std::lock_guard lock(hooksMutex_);
    operationEnded_ = std::move(notice);
}

void ThreadCom::Execute()
{
    // The pauses between requests are a few milliseconds; the default slack
    // of a timed wait (50 us) would stretch each of them for nothing.
    ::prctl(PR_SET_TIMERSLACK, 1000UL);
    try {
        while (!terminate_.load()) {
            const bool worked = Step(operationPlan_, PlanKind::Operation) || Step(pollPlan_, PlanKind::Poll);
            if (worked)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPauseUnitsAfterStep * link_.Settings().timeUnit));
            else
                wakeup_.Wait();
        }
    } catch (...) {
        Fail();
    }
    finished_.store(true);
}

void ThreadCom::Fail()
{
    // Marked before the plan is published idle: whoever sees the run end
    // must also see why it ended.
    failed_.store(true, std::memory_order_release);
    const auto lock = operationPlan_.LockForStep();
    operationPlan_.failedCount = 1;
    operationPlan_.PublishCursor(-1);
}

bool ThreadCom::Step(CommunicationPlan& plan, PlanKind kind)
{
    if (IsPlanIdle(&plan))
        return false;
    const auto lock = plan.LockForStep();
    const std::int16_t cursor = plan.Cursor();
    if (cursor < 0)
        return false; // stopped by the GUI meanwhile
    const unsigned i = static_cast<unsigned>(cursor);
    Watch(kind).Step(plan, master_.UndrawnAnswers());
    const ModbusResult result = Perform(plan, i, kind).value_or(MODBUS_OK);
    plan.result[i] = result;
    const std::int16_t next = kind == PlanKind::Operation ? AdvanceOperationPlan(plan, cursor, result, counters_)
                                                          : AdvancePollPlan(plan, cursor, result, counters_);
    if (next < 0)
        EndRun(plan, kind);
    plan.PublishCursor(next);
    if (kind == PlanKind::Operation && next < 0) {
        const std::lock_guard hooks(hooksMutex_);
        if (operationEnded_)
            operationEnded_();
    }
    return true;
}

std::optional<ModbusResult> ThreadCom::Perform(CommunicationPlan& plan, unsigned i, PlanKind kind)
{
    switch (mode_.load()) {
    case WorkMode::Online:
        return PerformOnline(plan, i, kind);
    case WorkMode::File:
        return PerformFromImage(plan, i, kind);
    default:
        // Nothing went to the device: the request fails rather than pass
        // for answered with whatever its value words hold.
        return MODBUS_NOT_CONNECTED;
    }
}

std::optional<ModbusResult> ThreadCom::PerformOnline(CommunicationPlan& plan, unsigned i, PlanKind kind)
{
    const std::uint8_t command = plan.command[i];
    if (kind == PlanKind::Poll && command != CMD_READ_REGISTERS && command != CMD_DSP)
        return std::nullopt;
    ModbusResult result = MODBUS_OK;
    {
        const ComLink::Session session = link_.Acquire();
        result = master_.Perform(plan, i, session.Port(), session.Settings());
    }
    Watch(kind).WentOnLine();
    if (result == MODBUS_PORT_LOST)
        JournalLostPort();
    if (command == CMD_WRITE_REGISTERS && result == MODBUS_OK && kind == PlanKind::Operation &&
        master_.RegisterMap() != nullptr) {
        std::function<bool()> test;
        {
            const std::lock_guard lock(hooksMutex_);
            test = standardLinkSwitchTest_;
        }
        const auto onMainThread = [&test] {
            bool on = false;
            SynchronizeCall([&] { on = test(); });
            return on;
        };
        const SerialPortFailure reopen =
            FollowLinkParameterWrite(plan.address[i], plan.values[plan.valueIndex[i]], *master_.RegisterMap(), link_,
                                     test ? std::function<bool()>(onMainThread) : std::function<bool()>());
        if (reopen.error != SerialPortError::None) {
            std::string line = CannotReopenPortLine(link_.Settings().portName, reopen);
            QueueOnMainThread([line = std::move(line)] { WriteToLog(line, LogError); });
        }
    }
    return result;
}

void ThreadCom::EndRun(CommunicationPlan& plan, PlanKind kind)
{
    RunLineWatch& watch = Watch(kind);
    if (!watch.OnLine())
        return;
    {
        const ComLink::Session session = link_.Acquire();
        master_.HearLineOut(session.Port());
    }
    if (watch.Undrawn(master_.UndrawnAnswers()))
        MarkUndrawnAnswers(plan);
}

void ThreadCom::JournalLostPort()
{
    if (const std::optional<std::string> port = link_.TakeLostPortNotice()) {
        std::string line = LoadStr(kLostPortId) + *port;
        QueueOnMainThread([line = std::move(line)] { WriteToLog(line, LogError); });
    }
}

std::optional<ModbusResult> ThreadCom::PerformFromImage(CommunicationPlan& plan, unsigned i, PlanKind kind)
{
    const std::uint8_t command = plan.command[i];
    if (command == CMD_DSP)
        return MODBUS_OK; // the image holds no measuring-module data; the request counts as done
    if (command != CMD_READ_REGISTERS && (command != CMD_WRITE_REGISTERS || kind == PlanKind::Poll))
        return std::nullopt;
    const std::shared_ptr<const DeviceImage> image = GetDeviceImage();
    if (!image || master_.RegisterMap() == nullptr)
        return MODBUS_IMAGE_NO_DATA;
    ModbusResult result = MODBUS_OK;
    {
        const WorkOnFile onFile(plan);
        result = command == CMD_READ_REGISTERS
                     ? image->Read(plan, i, *master_.RegisterMap(), NowAsDateTime())
                     : image->Write(plan, i, *master_.RegisterMap(),
                                    [](const std::string& text) { SynchronizeCall([&] { ShowWarningBox(text); }); });
    }
    if (image->TakeChangeNotice()) {
        std::string line = LoadStr(kImageChangedId) + image->FileName().string();
        QueueOnMainThread([line = std::move(line)] { WriteToLog(line, LogError); });
    }
    return result;
}
