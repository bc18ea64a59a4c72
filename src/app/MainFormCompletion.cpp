// The completion of either plan: answers into the value stores, failed
// requests and written values into the journal, then the feature pages'
// refreshers that the plan's request mask names.
#include <utility>

#include "app/ConnectingForm.h"
#include "app/DataControl.h"
#include "app/MainForm.h"
#include "window/PlanReadStore.h"
#include "comm/ModbusResult.h"
#include "comm/ParamComposers.h"
#include "comm/PlanRequestMask.h"
#include "comm/ProgramObjects.h"
#include "comm/ReplyProcessing.h"
#include "comm/ThreadCom.h"
#include "lib/Journal.h"
#include "lib/Exception.h"
#include "pages/IndicatorPanel.h"
#include "platform/StringTable.h"

namespace {
std::string PmNameAt(std::uint32_t address)
{
    const tParam* param = Program().PmParamsDescription.GetParamByAddress(address);
    return param ? param->name : "";
}

// The DSP parameter of a command is named by the high byte of its first data word.
std::string DspNameOf(const CommunicationPlan& plan, unsigned i)
{
    const unsigned word = plan.valueIndex[i] < kPlanValues ? plan.values[plan.valueIndex[i]] : 0;
    const tParam* param = Program().DspParamsDescription.GetParamByAddress(word >> 8);
    return param ? param->name : "";
}
} // namespace

int TForm1::OnPlanCompleted(CommunicationPlan* plan)
{
    if (!plan || plan->requestCount == 0)
        return 0;
    ProgramObjects& program = Program();
    FillingControlsScope filling;
    const bool fileMode = Mode() == WorkMode::File;
    const bool poll = plan == &program.PollPlan;
    int failures = 0;
    bool undrawnTold = false; // one cause of the whole run: told once
    for (unsigned i = 0; i < plan->requestCount; ++i) {
        const std::uint8_t command = plan->command[i];
        if (plan->result[i] != MODBUS_OK) {
            ++failures;
            // The link counts what fails on a lost port; a poll request that
            // fails the same way every cycle is told once. A request the run
            // never reached is told by what ended the run (a time-out, say),
            // and one that failed because the device answers late by the late
            // replies' line, not once for each.
            if ((plan->result[i] == MODBUS_PORT_LOST && poll) || plan->result[i] == MODBUS_NOT_PERFORMED ||
                (poll && run_.FailedByLateness(plan->result[i], i)))
                continue;
            if (plan->result[i] == MODBUS_UNDRAWN_ANSWERS && std::exchange(undrawnTold, true))
                continue;
            const std::string name = command == CMD_DSP ? DspNameOf(*plan, i) : PmNameAt(plan->address[i]);
            const std::string line = name + " - " + GetModbusErrorText(static_cast<ModbusResult>(plan->result[i]));
            if (poll)
                pollFailures_.Report(line, line);
            else
                WriteToLog(line, LogError);
        } else if (command == CMD_WRITE_REGISTERS) {
            WriteToLog(PmNameAt(plan->address[i]) + " - " + LoadStr(fileMode ? 120 : 119), LogInfo);
        } else if (command == CMD_DSP) {
            // Bad device data costs only this request's value.
            try {
                ProcessDsp(plan, &program.DspParamsStorage, i);
            } catch (const std::exception& error) {
                WriteToLog(error.what(), LogError);
            }
        } else if (command == CMD_READ_REGISTERS) {
            StorePlanReads(*plan, i, program.PmParamsDescription, program.PmParamsStorage);
        }
    }
    plan->busy.store(false);

    const std::uint8_t first = plan->command[0];
    const std::uint16_t mask = plan->requestMask;
    bool linkStepFailed = false;
    if (first == CMD_READ_REGISTERS) {
        features_.Refreshers().RunReadRefreshers(mask, *plan);
    } else if (first == CMD_WRITE_REGISTERS && (mask & LinkSettingsWritten)) {
        linkStepFailed = !LinkSettingsWrittenStep(*plan);
    }
    if (!linkStepFailed)
        features_.Refreshers().RunSignalRefreshers(mask, *plan);
    plan->requestMask = 0;

    // The first completed plan after going on line ends the connecting display.
    if (FormConnecting && FormConnecting->isVisible()) {
        FormConnecting->Close();
        ShowOnlineMode();
    }
    return failures;
}

void TForm1::WriteUnreadCycleRows(CommunicationPlan& plan)
{
    // Nothing of the cycle was stored, so each value is older than its start
    // and each row tells it as not read.
    if (plan.requestMask & PollList)
        features_.Refreshers().Run(PollList, plan);
    if (plan.requestMask & Indicator)
        features_.Indicator().WriteUnreadCycleRow();
}
