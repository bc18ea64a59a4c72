/*
 * Runs a DSP dump as a chain of one-parameter plans driven by Tick. Start picks the first
 * parameter and StartStep composes and starts its plan; each Tick then supervises the step, and
 * once it has finished either repeats it, moves to the next parameter or ends the run through End.
 * The plan is shared with the worker, so its result is read only after SuperviseDumpStep reports
 * the step finished.
 */
#include "services/DspDumpRun.h"

#include "comm/ReplyProcessing.h"
#include "lib/Exception.h"

// The store must have a description, which is dereferenced here. Both are kept by reference and
// must outlive the run.
TDspDumpRun::TDspDumpRun(DumpLinks links, TParametersStorage& store, int accessLevel)
    : links_(std::move(links)), store_(store), dsp_(*store.GetDescription()), accessLevel_(accessLevel)
{
}

void TDspDumpRun::Start(Mode mode)
{
    if (IsRunning())
        throw Exception("A dump run is under way! Function TDspDumpRun::Start()");
    current_ = dsp_.GetFirstSlot();
    // A write sends only what the level may write, the first parameter too.
    if (mode == Mode::Writing && current_ != nullptr && !IsParamWritable(*current_, accessLevel_))
        current_ = dsp_.GetNextWritableParam(accessLevel_, current_->name);
    if (current_ == nullptr)
        throw Exception("No accessible parameters!");
    mode_ = mode;
    abort_ = false;
    tries_ = 0;
    lastFailure_ = MODBUS_OK;
    // Progress is measured in register addresses, not in parameters done, so the maximum is the
    // last address of the map.
    position_ = {0, "", 0, dsp_.GetLastRegisterAddress()};
    StartStep();
}

void TDspDumpRun::StartStep()
{
    ResetPlan(links_.plan);
    if (mode_ == Mode::Reading)
        links_.composers->ComposeRequestToReadParam(links_.plan, &dsp_, current_->name);
    else
        links_.composers->ComposeRequestToWriteParam(links_.plan, &store_, current_->name);
    StartDumpStep(links_, kIntervalMs);
    position_.reg = current_->address;
    position_.name = current_->name;
    position_.position = current_->address;
}

void TDspDumpRun::RequestAbort()
{
    if (IsRunning())
        abort_ = true;
}

DumpTick TDspDumpRun::End(DumpTick outcome)
{
    mode_ = Mode::Idle;
    abort_ = false;
    position_.position = 0;
    return outcome;
}

DumpTick TDspDumpRun::Tick()
{
    if (!IsRunning())
        return DumpTick::Done;
    // A timeout ends the run, and the plan has already been stopped and released by then. Running
    // means the step is still in flight.
    if (const std::optional<DumpTick> pending = SuperviseDumpStep(links_))
        return *pending == DumpTick::TimedOut ? End(*pending) : *pending;
    // Checked only after the step has finished, so an abort never cuts a request short; it also
    // comes before the retry below, which would otherwise repeat a failing step without end.
    if (abort_) {
        links_.plan->busy.store(false);
        return End(DumpTick::Aborted);
    }
    // A step holds one parameter, so the first result decides. A plan with no request counts as no
    // reply and is not taken for success.
    const ModbusResult code =
        links_.plan->requestCount > 0 ? static_cast<ModbusResult>(links_.plan->result[0]) : ModbusResult{MODBUS_NO_REPLY};
    if (code != MODBUS_OK) {
        links_.plan->busy.store(false);
        lastFailure_ = code;
        ++tries_;
        // current_ is unchanged, so the same parameter is composed again.
        StartStep();
        return DumpTick::Running;
    }
    tries_ = 0;
    links_.plan->busy.store(false);
    if (mode_ == Mode::Reading) {
        try {
            ProcessDsp(links_.plan, &store_, 0);
        } catch (const Exception&) { // an answer for another parameter: retrying would meet it again
            lastFailure_ = MODBUS_REPLY_MISMATCH;
            return End(DumpTick::Failed);
        }
    }
    // Reading also advances by writable parameters; only its first one is taken whatever the
    // access level.
    current_ = dsp_.GetNextWritableParam(accessLevel_, current_->name);
    if (current_ == nullptr)
        return End(DumpTick::Done);
    StartStep();
    return DumpTick::Running;
}
