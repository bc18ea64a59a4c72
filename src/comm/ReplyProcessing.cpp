/*
 * Moves the results of finished plans into the value stores, the journal and the ADC grid.
 * Register requests go through StoreReadResults, which copies request 0 and then releases the
 * plan, while PostProcessing journals outcomes and counts failures. DSP replies go through
 * ProcessDsp, which picks a handler by the sub-command in the request's address; the handlers read
 * the reply bytes back out of the value words with DspByte. The registered poll plan is shared
 * state: StoreReadResults compares its argument with it and leaves that plan alone.
 */
#include "comm/ReplyProcessing.h"

#include "comm/AdcCodes.h"
#include "comm/ModbusResult.h"
#include "comm/ParamComposers.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"

namespace {

constexpr int kWrittenToDeviceId = 119; // "new values written to the flowmeter's memory"
constexpr std::uint8_t kNoRequests = 16;
constexpr unsigned kMaxValueBytes = 4;
// The access key a write carries is the device's secret: it never enters a store.
constexpr const char* kAccessKeyName = "SensorData_AccessKey";

const CommunicationPlan*& PollPlan()
{
    static const CommunicationPlan* plan = nullptr;
    return plan;
}

// Data byte b of a DSP reply: the bytes of the value words from w, low byte first.
std::uint8_t DspByte(const CommunicationPlan& plan, unsigned w, unsigned b)
{
    // Two bytes share a word: with w = 10, byte 3 is the high half of word 11 and byte 4 the low
    // half of word 12.
    const unsigned word = w + b / 2;
    if (word >= kPlanValues)
        throw Exception("Invalid byte count! Function ProcessDsp");
    return static_cast<std::uint8_t>(b % 2 == 0 ? plan.values[word] : plan.values[word] >> 8);
}

void StoreDspValue(const CommunicationPlan& plan, TParametersStorage& store, unsigned w)
{
    const tParam* param = store.GetDescription()->GetParamByAddress(DspByte(plan, w, 3));
    if (param == nullptr)
        throw Exception("Parameter is not determined! Function ProcessDsp");
    // A fifth byte would need a shift by 32, which is undefined for a 32-bit value.
    if (param->length > kMaxValueBytes)
        throw Exception("Invalid byte count! Function ProcessDsp");
    std::uint32_t value = 0;
    // The parameter number sits in byte 3 and the value follows from byte 4, low byte first: with
    // length 2, bytes 0x34 and 0x12 give 0x1234. The store is touched after the last byte is read,
    // so a throw from DspByte leaves it as it was.
    for (unsigned b = 0; b < param->length; ++b)
        value |= static_cast<std::uint32_t>(DspByte(plan, w, 4 + b)) << (8 * b);
    store.SetValue(param->name, value);
}

void JournalDspWrite(const CommunicationPlan& plan, const TParametersStorage& store, unsigned w)
{
    const tParam* param = store.GetDescription()->GetParamByAddress(DspByte(plan, w, 3));
    // An unknown parameter number still gives a journal line, with an empty name, where
    // StoreDspValue would throw.
    WriteToLog(std::string(param != nullptr ? param->name : "") + " - " + LoadStr(kWrittenToDeviceId), LogInfo);
}

void TakeAdcCodes(const CommunicationPlan& plan, unsigned w)
{
    AdcCodeArray codes{};
    for (unsigned c = 0; c < codes.size(); ++c) {
        std::uint32_t code = 0;
        // Code c starts at byte 2 + 4c, so code 1 is built from bytes 6 to 9.
        for (unsigned b = 0; b < 4; ++b)
            code |= static_cast<std::uint32_t>(DspByte(plan, w, 2 + 4 * c + b)) << (8 * b);
        codes[c] = static_cast<std::int32_t>(code);
    }
    AdcCodes() = codes;
    AppendAdcRow();
}

} // namespace

void SetPollPlan(const CommunicationPlan* pollPlan) { PollPlan() = pollPlan; }

void ProcessDsp(const CommunicationPlan* plan, TParametersStorage* store, unsigned i)
{
    const unsigned w = plan->valueIndex[i];
    switch (plan->address[i]) {
    case DSP_READ_PARAM:
        StoreDspValue(*plan, *store, w);
        break;
    case DSP_WRITE_PARAM:
        JournalDspWrite(*plan, *store, w);
        break;
    case DSP_ADC_CODES:
        TakeAdcCodes(*plan, w);
        break;
    default:
        break;
    }
}

void ProcessDspReplies(const CommunicationPlan* plan, TParametersStorage* store)
{
    for (unsigned i = 0; i < plan->requestCount && i < kPlanRequests; ++i) {
        if (plan->command[i] != CMD_DSP || plan->result[i] != MODBUS_OK)
            continue;
        try {
            ProcessDsp(plan, store, i);
        } catch (const Exception& e) {
            WriteToLog(e.what(), LogError);
        }
    }
}

std::uint8_t StoreReadResults(CommunicationPlan* plan, TParametersStorage* store)
{
    // The return comes before busy is touched, so the poll plan keeps its flag.
    if (plan == PollPlan())
        return MODBUS_OK;
    if (plan->requestCount == 0) {
        plan->busy.store(false);
        return kNoRequests;
    }
    if (plan->result[0] != MODBUS_OK) {
        plan->busy.store(false);
        return plan->result[0];
    }
    const TParametersDescription& description = *store->GetDescription();
    const bool write = plan->command[0] == CMD_WRITE_REGISTERS;
    const unsigned w0 = plan->valueIndex[0];
    for (unsigned k = 0; k < plan->count[0] && w0 + k < kPlanValues; ++k) {
        const tParam* param = description.GetParamByAddress(plan->address[0] + k);
        if (param == nullptr || (write && std::string_view(param->name) == kAccessKeyName))
            continue;
        const unsigned w = w0 + k;
        std::uint32_t value = plan->values[w];
        // A two-register value lies low word first: words 0x5678 and 0x1234 give 0x12345678.
        if (IsTwoRegisterType(param->type) && w + 1 < kPlanValues)
            value |= static_cast<std::uint32_t>(plan->values[w + 1]) << 16;
        store->SetValue(param->name, value);
        store->SetTime(param->name, plan->stamps[w]);
    }
    plan->busy.store(false);
    return MODBUS_OK;
}

unsigned PostProcessing(const CommunicationPlan* plan, const TParametersDescription& pmDescription)
{
    unsigned failures = 0;
    for (unsigned i = 0; i < plan->requestCount && i < kPlanRequests; ++i) {
        const bool failed = plan->result[i] != MODBUS_OK;
        // A successful request other than a register write is passed over before the lookup, so an
        // undescribed register throws only if its request failed or was such a write.
        if (!failed && plan->command[i] != CMD_WRITE_REGISTERS)
            continue;
        const tParam* param = pmDescription.GetParamByAddress(plan->address[i]);
        if (param == nullptr)
            throw Exception("Parameter is not determined! Function PostProcessing()");
        if (failed) {
            // A request the run never reached is told by what ended the run.
            if (plan->result[i] != MODBUS_NOT_PERFORMED)
                WriteToLog(std::string(param->name) + " - " + GetModbusErrorText(plan->result[i]), LogError);
            ++failures;
        } else {
            WriteToLog(std::string(param->name) + " - " + LoadStr(kWrittenToDeviceId), LogInfo);
        }
    }
    return failures;
}
