/*
 * Turns a failed worker into a visible end of waiting on the main thread: one check reports by
 * message box and return value, the other by exception, and both stop the timers before anything
 * is reported.
 */
#include "comm/WorkerFailureCheck.h"

#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {

constexpr int kMessageCaptionId = 50;
constexpr int kWorkerEndedId = 144;        // journal line
constexpr int kWorkerEndedRestartId = 145; // the user's message: restart the program

} // namespace

void WorkerFailureCheck::StopTimers() const
{
    if (stopTimers_)
        stopTimers_();
}

bool WorkerFailureCheck::CheckThreadCom() const
{
    if (!WorkerHasFailed())
        return true;
    // Comes before the box, so that the timers are already off while the box is open.
    StopTimers();
    Dialogs().MessageBox(LoadStr(kWorkerEndedRestartId), LoadStr(kMessageCaptionId), MB_OK);
    WriteToLog(LoadStr(kWorkerEndedId), LogError);
    return false;
}

void WorkerFailureCheck::CheckThreadComOrThrow() const
{
    if (!WorkerHasFailed())
        return;
    StopTimers();
    WriteToLog(LoadStr(kWorkerEndedId), LogError);
    throw Exception(LoadStr(kWorkerEndedRestartId));
}
