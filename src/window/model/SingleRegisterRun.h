#pragma once
// The synchronous read and write of one register of the single-register pages:
// compose into the operation plan, start it, wait in place, run the plan's
// completion (which stores a read), and report how request 0 ended. A write
// goes out from a scratch store; the value store takes the value only after
// the device (or the image) accepted every request of the run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "comm/ModbusResult.h"
#include "device/ParametersStorage.h"

class CommunicationPlan;
class PlanWaiter;
class RequestComposers;
class TParametersDescription;
struct tParam;

struct RegisterRunParts {
    CommunicationPlan& plan; // the operation plan
    const PlanWaiter& waiter;
    const RequestComposers& composers;
    // In file mode, once a run is over: what tells that the image refused its
    // writes because the file changed since its values were read; nullopt
    // when it did not (and where none is given).
    std::function<std::optional<std::string>()> imageRefusal = {};
};

struct RegisterRunOutcome {
    bool failed = false;           // a request failed, or the run did not finish
    bool timedOut = false;         // the run outlasted its budget and was stopped
    ModbusResult result = MODBUS_OK; // of request 0
    // The image's refusal of the run's writes: no request failed, nothing was
    // written, and nothing else is the reason.
    std::string refusal;

    // What the result line says of a failure: the refusal, the time-out
    // (text 115), or the result of request 0.
    std::string FailureText() const;
};

// True when the operation plan has neither a run in progress nor one whose end
// is not handled yet: a timer tick skips otherwise.
bool OperationPlanFree(const CommunicationPlan& plan);

// Waits for a run in progress to end; throws Exception with text 115 when it
// does not end within the wait budget (nothing is sent then).
void WaitForOperationPlan(const RegisterRunParts& parts);

// Reads the parameter (a processor-module register read or a DSP command).
RegisterRunOutcome RunRegisterRead(const RegisterRunParts& parts, const TParametersDescription& description,
                                   const std::string& name);

// The text of what to write turned into the raw value; throws Exception with
// the message to show when the text does not convert.
using RegisterTextToRaw = std::function<tRawValue(const tParam& param, std::string& text)>;

struct RegisterWrite {
    std::string name;
    std::string text;            // as typed; the converter may normalise it
    bool protectedParam = false; // needs the access key around the write
};

// Converts, composes and runs the write; on a run without failures the value
// store takes the written value with the time of the run. A text that does not
// convert throws before anything is composed and leaves the plan idle. A run
// the image refused has no completion: no request of it failed.
RegisterRunOutcome RunRegisterWrite(const RegisterRunParts& parts, const TParametersDescription& description,
                                    TParametersStorage& store, RegisterWrite& write, const RegisterTextToRaw& toRaw);
