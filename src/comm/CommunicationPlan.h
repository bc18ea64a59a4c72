#pragma once
// A plan of up to 256 Modbus requests: the GUI fills it and starts it, the
// worker thread works it off from the last request down to the first and
// stores each reply in it. The cursor is the hand-over point:
//  - while the cursor is -1 (idle) only the GUI touches the plan;
//  - StartPlan publishes the filled requests with a release store, the worker
//    reads the cursor with acquire before it reads them;
//  - the worker performs a step while holding the plan's step lock and stores
//    the new cursor last, with release; IsPlanIdle reads it with acquire, so a
//    GUI that sees the plan idle also sees every result of the run;
//  - a GUI that abandons a run (StopPlan, ResetPlan, SetPlanCursor) takes the
//    step lock first, so the worker is never inside a step of a plan the GUI is
//    rewriting.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "comm/PlanWakeup.h"
#include "platform/MainThreadQueue.h"
#include "device/ParametersStorage.h"

constexpr std::size_t kPlanRequests = 256;
constexpr std::size_t kPlanValues = 1024;
constexpr std::size_t kSampleBufferBytes = 32768;

// File-record data and DSP signal samples; one buffer serves both plans.
using SampleBuffer = std::array<std::uint8_t, kSampleBufferBytes>;

// The command column: the transaction a request stands for.
enum : std::uint8_t {
    CMD_READ_REGISTERS = 3,
    CMD_WRITE_REGISTERS = 16,
    CMD_READ_FILE_RECORD = 20,
    CMD_WRITE_FILE_RECORD = 21,
    CMD_DSP = 172,
    CMD_DSP_RESET = 175,
};

class CommunicationPlan;
using PlanCompletedCallback = std::function<void(CommunicationPlan*)>;

class CommunicationPlan {
public:
    CommunicationPlan(PlanCompletedCallback onCompleted, SampleBuffer& sampleBuffer);
    CommunicationPlan(const CommunicationPlan&) = delete;
    CommunicationPlan& operator=(const CommunicationPlan&) = delete;

    // Request columns: request i is entry i of each.
    std::array<std::uint16_t, kPlanRequests> address{};    // register, record number or DSP sub-command
    std::array<std::uint16_t, kPlanRequests> count{};      // registers, record length or DSP reply bytes
    std::array<std::uint16_t, kPlanRequests> aux{};        // file number or DSP request bytes
    std::array<std::uint16_t, kPlanRequests> valueIndex{}; // first word in values (or in the sample buffer)
    std::array<std::uint8_t, kPlanRequests> result{};      // ModbusResult of the last attempt (140: none yet)
    std::array<std::uint8_t, kPlanRequests> command{};

    std::array<std::uint16_t, kPlanValues> values{};
    std::array<TDateTime, kPlanValues> stamps{}; // local time of the last read or write; 0 = never

    const std::span<std::uint8_t, kSampleBufferBytes> sampleBuffer;

    std::uint16_t requestCount = 0;
    std::uint16_t requestMask = 0;
    std::uint16_t waitTicks = 0;       // GUI only
    std::uint8_t consecutiveErrors = 0; // worker only while running
    std::atomic<std::uint16_t> failedCount{0}; // requests given up in this run: the GUI may read it while the worker gives one up
    std::atomic<bool> busy{false};        // OperationPlan: run worked on, end not handled yet
    std::atomic<bool> stopRequest{false}; // the GUI asks the worker to abandon the run
    // Set by the worker while a request works on a file in place of the link
    // (file mode's image): reading or rewriting a big one outlasts any budget
    // made of link times, and none of it is link time, so the waits for the
    // plan spend none of their budget meanwhile.
    std::atomic<bool> onFile{false};

    PlanCompletedCallback onCompleted;

    // --- worker side ---
    // Held by the worker for the whole of one step.
    std::unique_lock<std::mutex> LockForStep() { return std::unique_lock(stepMutex_); }
    std::int16_t Cursor() const { return cursor_.load(std::memory_order_acquire); }
    // Publishes the step's results: call last, while holding the step lock.
    void PublishCursor(std::int16_t cursor)
    {
        cursor_.store(cursor, std::memory_order_release);
        cursor_.notify_all(); // no system call unless someone waits
        if (cursor < 0)
            WakeMainThreadWaits(); // a waiting caller learns of the end now
    }
    // Told whenever the GUI starts the plan (null: nobody). Set by the worker
    // before it runs and cleared after it has ended.
    void SetWakeup(PlanWakeup* wakeup) { wakeup_.store(wakeup, std::memory_order_release); }
    // Which run the requests belong to: it changes with every start and reset
    // of the plan, so that a server can keep what it made of its source for
    // one run and no longer. Read while holding the step lock.
    std::uint64_t RunNumber() const { return runNumber_; }

private:
    friend void StopPlan(CommunicationPlan*);
    friend void ResetPlan(CommunicationPlan*);
    friend void SetPlanCursor(CommunicationPlan*, std::int16_t);
    friend void WaitPlanIdle(const CommunicationPlan*);

    std::atomic<std::int16_t> cursor_{-1};
    std::mutex stepMutex_;
    std::uint64_t runNumber_ = 0; // written under the step lock
    std::atomic<PlanWakeup*> wakeup_{nullptr};
};

// Zero every column, the values and stamps, the counters and flags; the plan
// is idle afterwards. The callback and the sample buffer (and its contents) stay.
// Safe while the worker runs the plan: it waits for the step under way.
void ResetPlan(CommunicationPlan* plan);
// Cursor := requestCount - 1; an empty plan stays idle. Every request's result
// becomes MODBUS_NOT_PERFORMED until the worker stores the request's own: the
// requests a stopped run never reached say so.
void StartPlan(CommunicationPlan* plan);
// The plan is idle at once; nothing else changes. Waits for the worker's step
// under way, so that no result arrives after it.
void StopPlan(CommunicationPlan* plan);
bool IsPlanIdle(const CommunicationPlan* plan);
// Blocks until the run under way ends (at once when the plan is idle), without
// looking again and again: for a caller that has nothing else to do meanwhile,
// so never the main thread while the worker may need it.
void WaitPlanIdle(const CommunicationPlan* plan);
bool HasPlanFailures(const CommunicationPlan* plan);
bool AllPlanRequestsFailed(const CommunicationPlan* plan); // also true for an empty plan
// Every request of the run answered as asked: none given up, none refused by
// the device (an operation's refusal counts as answered, not as failed).
bool AllPlanRequestsAnswered(const CommunicationPlan* plan);
void ClearPlanFailures(CommunicationPlan* plan);
std::uint8_t GetRequestCommand(const CommunicationPlan* plan, unsigned index); // 0 past the columns
void SetRequestCommand(CommunicationPlan* plan, unsigned index, std::uint8_t command);
std::int16_t GetPlanCursor(const CommunicationPlan* plan);
// Moves the cursor (a restart of a plan, or -1); waits for a step under way like StopPlan.
void SetPlanCursor(CommunicationPlan* plan, std::int16_t cursor);
// Compares the address column only, whatever the command.
bool IsRegisterInPlan(const CommunicationPlan* plan, std::uint16_t reg);
void NotifyPlanCompleted(CommunicationPlan* plan);
