/*
 * Asks the device for its own link parameters and decides whether the answer fits the active link.
 * SearchDevice waits out the plan's earlier run, composes one request for the chosen register map,
 * runs it with the worker on line and, for the processor-module map, hands the three words to
 * IsExpectedLinkAnswer. TryBothMaps wraps such a search and repeats it with the other map when the
 * first gives no fitting answer.
 */
#include "comm/PortSearch.h"

#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"

bool IsExpectedLinkAnswer(const ComSetup& link, std::uint16_t address, std::uint16_t baudIndex,
                          std::uint16_t parity, std::span<const int> baudRates)
{
    // An index past the list gives rate 0: with the list 9600, 19200 an answered index of 2 reads
    // as 0 and fails the range test below.
    const int rate = baudIndex < baudRates.size() ? baudRates[baudIndex] : 0;
    if (address == link.address && rate == link.baudRate && parity == link.parity)
        return true;
    const bool standardLink = link.address == 1 && link.baudRate == 115200 && link.parity == 0;
    return standardLink && !baudRates.empty() && address >= 1 && address <= 247 && rate >= baudRates.front() &&
           rate <= baudRates.back() && parity <= 2;
}

namespace {
// The worker performs requests only on line; the read itself is the search's.
class OnlineForTheRead {
public:
    explicit OnlineForTheRead(ThreadCom& thread) : thread_(thread), before_(thread.GetWorkMode())
    {
        thread_.SetWorkMode(WorkMode::Online);
    }
    ~OnlineForTheRead() { thread_.SetWorkMode(before_); }

private:
    ThreadCom& thread_;
    WorkMode before_;
};
} // namespace

bool SearchDevice(ProgramObjects& program, ThreadCom& thread, bool journalFailure, bool mmiMap,
                  std::span<const int> baudRates)
{
    CommunicationPlan* plan = &program.OperationPlan;
    program.Waiter.WaitFor(plan);
    ResetPlan(plan);
    if (mmiMap) {
        plan->command[0] = CMD_READ_REGISTERS;
        plan->address[0] = kMmiAddressRegister;
        plan->count[0] = 1;
        plan->valueIndex[0] = 0;
        plan->requestCount = 1;
    } else {
        if (!program.PmParamsDescription.IsParamDefined("DevAddr"))
            throw Exception("Parameter is not determined; Function SearchDevice()");
        program.Composers.ComposeRequestToReadSetOfParams(plan, "DevAddr", 3);
    }
    bool finished = false;
    {
        // The scope ends right after the wait, so the earlier work mode is back before the answer
        // is judged, and also when the wait throws.
        OnlineForTheRead online(thread);
        StartPlan(plan);
        finished = program.Waiter.WaitFor(plan);
    }
    const ComSetup link = program.ActiveComSetup.Settings();
    if (finished && !HasPlanFailures(plan)) {
        const auto& w = plan->values;
        // This map yields one word, so baud rate and parity are not compared.
        if (mmiMap)
            return w[0] == link.address;
        return IsExpectedLinkAnswer(link, w[0], w[1], w[2], baudRates);
    }
    if (!finished)
        StopPlan(plan); // the run is given up; nothing of it may arrive later
    // Reached when the run timed out or a request failed; an answer that does not fit has returned
    // above without a journal line.
    if (journalFailure)
        WriteToLog(LoadStr(402) + std::to_string(link.address) + " " + LoadStr(406) + link.portName, LogError);
    return false;
}

bool TryBothMaps(bool& mmiMap, const std::function<bool(bool mmiMap)>& search)
{
    if (search(mmiMap))
        return true;
    mmiMap = !mmiMap;
    if (search(mmiMap))
        return true;
    mmiMap = !mmiMap;
    return false;
}
