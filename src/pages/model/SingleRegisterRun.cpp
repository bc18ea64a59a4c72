/*
 * Reads or writes one register through the shared communication plan, and turns the text typed for
 * a register into its raw value. Both runs wait until the plan is free, reset it, compose their
 * requests and start it; FinishRun then waits for the end and sums up the result. The plan is
 * shared state, so nothing may reset or compose it before WaitForOperationPlan returns. Bad text,
 * an unknown name or a plan that stays occupied throws, while a run that was started reports its
 * failure in the outcome.
 */
#include "pages/model/SingleRegisterRun.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"
#include "device/Param.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "platform/FormatFloat.h"
#include "platform/StringTable.h"

namespace {
constexpr int kTextWaitTimedOut = 115;

// Waits for the started run; a run that outlasts its budget is stopped, and
// the completion then handles what the plan holds.
RegisterRunOutcome FinishRun(const RegisterRunParts& parts)
{
    CommunicationPlan& plan = parts.plan;
    const bool finished = parts.waiter.WaitFor(&plan);
    if (!finished) {
        StopPlan(&plan);
        // While this flag is set OperationPlanFree stays false, so it is cleared before the
        // completion is told.
        plan.busy.store(false);
    }
    NotifyPlanCompleted(&plan);
    RegisterRunOutcome outcome;
    outcome.result = plan.result[0];
    outcome.timedOut = !finished;
    // A timeout counts as a failure even if the result reads MODBUS_OK, so RunRegisterWrite does
    // not store a value the device may never have taken.
    outcome.failed = !finished || HasPlanFailures(&plan) || plan.result[0] != MODBUS_OK;
    return outcome;
}

long long ParseInteger(const std::string& text, long long min, long long max)
{
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // refuse a good number. Leading blanks pass, trailing ones do not: " 12" gives 12, "12 "
    // throws.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE || value < min || value > max)
        throw Exception("'" + text + "' is not a valid integer value");
    return value;
}
} // namespace

std::string RegisterRunOutcome::FailureText() const
{
    // A stopped run may hold no result yet for request 0: its code would read 0.
    return timedOut ? LoadStr(kTextWaitTimedOut) : GetModbusErrorText(result);
}

bool OperationPlanFree(const CommunicationPlan& plan)
{
    return IsPlanIdle(&plan) && !plan.busy.load();
}

// Running out of time throws and leaves the plan as it is, since the run in it may belong to
// another caller; FinishRun stops only the run it was called for.
void WaitForOperationPlan(const RegisterRunParts& parts)
{
    if (!parts.waiter.WaitFor(&parts.plan))
        throw Exception(LoadStr(kTextWaitTimedOut));
}

RegisterRunOutcome RunRegisterRead(const RegisterRunParts& parts, const TParametersDescription& description,
                                   const std::string& name)
{
    WaitForOperationPlan(parts);
    ResetPlan(&parts.plan);
    parts.composers.ComposeRequestToReadParam(&parts.plan, &description, name);
    StartPlan(&parts.plan);
    return FinishRun(parts);
}

RegisterRunOutcome RunRegisterWrite(const RegisterRunParts& parts, const TParametersDescription& description,
                                    TParametersStorage& store, RegisterWrite& write, const RegisterTextToRaw& toRaw)
{
    const tParam* param = description.GetParamByName(write.name);
    if (param == nullptr)
        throw Exception("Parameter '" + write.name + "' is not determined; Function RunRegisterWrite()");
    // The new value is converted into a scratch store before the plan is touched: bad text throws
    // with the plan unchanged, and `store` keeps the old value until the write has succeeded.
    TParametersStorage scratch(&description);
    scratch.SetValue(write.name, toRaw(*param, write.text));

    WaitForOperationPlan(parts);
    CommunicationPlan& plan = parts.plan;
    ResetPlan(&plan);
    try {
        // The worker performs the plan from its end: key, write, closing write.
        if (write.protectedParam)
            parts.composers.CloseAccessToProtectedParameters(&plan);
        parts.composers.ComposeRequestToWriteParam(&plan, &scratch, write.name);
        if (write.protectedParam)
            parts.composers.GetAccessToProtectedParameters(&plan);
    } catch (...) {
        // Drops the requests composed so far, so that no half-built plan is left for a later
        // start.
        ResetPlan(&plan);
        throw;
    }
    StartPlan(&plan);
    RegisterRunOutcome outcome = FinishRun(parts);
    if (!outcome.failed) {
        store.SetValue(write.name, scratch.GetValue(write.name));
        store.SetTime(write.name, NowAsDateTime());
    }
    return outcome;
}

tRawValue PlainRegisterTextToRaw(const tParam& param, std::string& text)
{
    switch (param.type) {
    case PM_TYPE_FLOAT:
    case DSP_TYPE_FLOAT: {
        std::string normalised = text;
        for (char& c : normalised)
            if (c == '.' || c == ',')
                c = DecimalSeparator();
        double value = 0;
        if (!TryStrToFloat(normalised, value) || value < -1e8 || value > 1e8)
            throw Exception("'" + text + "' is not a valid floating point value");
        return tRawValue::FromFloat(static_cast<float>(value));
    }
    case PM_TYPE_CHARS: {
        // Padding makes short text two characters and longer text is cut: "A" becomes "A ",
        // 0x4120, the first character in the high byte.
        std::string chars = (text + "  ").substr(0, 2);
        return tRawValue(static_cast<std::uint32_t>((static_cast<unsigned char>(chars[0]) << 8) |
                                                    static_cast<unsigned char>(chars[1])));
    }
    case PM_TYPE_UINT16:
    case DSP_TYPE_UINT16:
        // Negative input is taken as the same 16 bits: -1 gives 0xFFFF, just as 65535 does.
        return tRawValue(static_cast<std::uint32_t>(ParseInteger(text, -32768, 65535)) & 0xFFFFu);
    case DSP_TYPE_UINT8:
        return tRawValue(static_cast<std::uint32_t>(ParseInteger(text, 0, 255)));
    case DSP_TYPE_INT16:
        return tRawValue::FromShort(static_cast<std::int16_t>(ParseInteger(text, -32768, 32767)));
    case DSP_TYPE_UINT32:
        return tRawValue(static_cast<std::uint32_t>(ParseInteger(text, 0, std::numeric_limits<std::uint32_t>::max())));
    case PM_TYPE_INT32:
    case DSP_TYPE_INT32:
        // Goes through the signed type first, so -1 ends as 0xFFFFFFFF.
        return tRawValue(static_cast<std::uint32_t>(static_cast<std::int32_t>(
            ParseInteger(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()))));
    default:
        throw Exception("'" + text + "' cannot be written to this parameter");
    }
}
