/*
 * Runs a register dump as a state machine: a start method composes the first step, and each tick
 * either waits for the step in flight or takes its result and starts the next. All steps share one
 * plan, which is reset before it is composed again, so a result must be taken before the next step
 * starts. Sections are stepped through by index and parameters by the pointer to the one being
 * written. Once a run has started, it finishes through End, whatever the outcome.
 */
#include "services/RegisterDumpRun.h"

#include <string_view>

#include "comm/ReplyProcessing.h"
#include "lib/Exception.h"

namespace {

constexpr std::string_view kDiscreteInputs = "Дискретные Входы";
constexpr std::uint32_t kDiscreteInputsFirst = 1400;
constexpr std::uint32_t kDiscreteInputsLast = 1403;

// `lastAddress` is the start of the last parameter, so a two-register one reaches one further: a
// float at 1402 ends the section at 1403.
std::uint32_t SectionEnd(const TParametersDescription& pm, const TSection& section)
{
    const tParam* last = pm.GetParamByAddress(section.lastAddress);
    return section.lastAddress + (last != nullptr && IsTwoRegisterType(last->type) ? 1 : 0);
}

} // namespace

bool FramJumperNeeded(const TParametersDescription& pm, std::uint32_t reg)
{
    // A section of that name decides alone, even when it lies elsewhere; the fixed range serves
    // only maps without one.
    for (const TSection& section : pm.Sections())
        if (std::string_view(section.header.name) == kDiscreteInputs)
            return reg >= section.firstAddress && reg <= SectionEnd(pm, section);
    return reg >= kDiscreteInputsFirst && reg <= kDiscreteInputsLast;
}

TRegisterDumpRun::TRegisterDumpRun(DumpLinks links, TParametersStorage& store, int accessLevel)
    : links_(std::move(links)), store_(store), pm_(*store.GetDescription()), accessLevel_(accessLevel),
      deviceSerial_(&pm_)
{
}

void TRegisterDumpRun::StartRead()
{
    // The checks come before any member is changed, so a refused start leaves a running dump and
    // the last run's results intact.
    if (IsRunning())
        throw Exception("A dump run is under way! Function StartRead()");
    if (pm_.GetSectionsCount() == 0)
        throw Exception("The map has no sections! Function StartRead()");
    abort_ = false;
    failedCode_ = MODBUS_OK;
    position_ = {0, "", 0, static_cast<unsigned>(pm_.GetSectionsCount())};
    section_ = 0;
    mode_ = Mode::Reading;
    StartSection();
}

void TRegisterDumpRun::StartSection()
{
    const TSection& section = *pm_.GetSection(section_);
    ResetPlan(links_.plan);
    links_.composers->ComposeRequestToReadSection(links_.plan, section);
    StartDumpStep(links_, kReadIntervalMs);
    const tParam* first = pm_.GetParamByAddress(section.firstAddress);
    position_.reg = section.firstAddress;
    position_.name = first != nullptr ? first->name : "";
    // `section_` already points to the next section while this one is read, which also makes it
    // the 1-based number shown. With three sections it is 3 during the last read, and Tick then
    // ends the run.
    position_.position = static_cast<unsigned>(++section_);
}

void TRegisterDumpRun::StartWrite()
{
    if (IsRunning())
        throw Exception("A dump run is under way! Function StartWrite()");
    const tParam* first = pm_.GetFirstSlot();
    // The first slot may be read-only at this level, so the search moves on to the first writable
    // one.
    if (first != nullptr && !IsParamWritable(*first, accessLevel_))
        first = NextWritable(first);
    if (first == nullptr)
        throw Exception("No accessible parameters!");
    abort_ = false;
    failedCode_ = MODBUS_OK;
    framHint_ = false;
    // Stays true at level 3 and above, where End has no access to close.
    accessClosed_ = true;
    lastWritten_ = nullptr;
    position_ = {0, "", 0, CountWritableParams()};
    mode_ = Mode::Writing;
    written_ = first;
    if (accessLevel_ < 3)
        StartSerialRead();
    else
        StartParamWrite(false);
}

void TRegisterDumpRun::StartSerialRead()
{
    readingSerial_ = true;
    ResetPlan(links_.plan);
    // The answer goes to `deviceSerial_`, not to `store_`, so the serial in the loaded image stays
    // as it was.
    links_.composers->ComposeRequestToReadParam(links_.plan, &pm_, "CUR_SN");
    StartDumpStep(links_, kWriteIntervalMs);
    position_.reg = pm_.GetParamByName("CUR_SN")->address;
    position_.name = "CUR_SN";
}

void TRegisterDumpRun::StartParamWrite(bool openAccess)
{
    // Cleared here so that the next tick treats the result as a write and not as the serial's
    // answer.
    readingSerial_ = false;
    ResetPlan(links_.plan);
    links_.composers->ComposeRequestToWriteParam(links_.plan, &store_, written_->name);
    if (openAccess) { // performed last to first: the device's own "CUR_SN", its key, the parameter
        links_.composers->GetAccessToProtectedParameters(links_.plan, deviceSerial_.GetValue("CUR_SN").AsUShort());
        links_.composers->ComposeRequestToWriteParam(links_.plan, &deviceSerial_, "CUR_SN");
    }
    StartDumpStep(links_, kWriteIntervalMs);
    position_.reg = written_->address;
    position_.name = written_->name;
}

const tParam* TRegisterDumpRun::NextWritable(const tParam* after) const
{
    return after != nullptr ? pm_.GetNextWritableParam(accessLevel_, after->name) : nullptr;
}

unsigned TRegisterDumpRun::CountWritableParams() const
{
    unsigned n = 0;
    for (const tParam& param : pm_)
        n += IsParamWritable(param, accessLevel_) ? 1 : 0;
    return n;
}


void TRegisterDumpRun::RequestAbort()
{
    if (IsRunning())
        abort_ = true;
}

DumpTick TRegisterDumpRun::End(DumpTick outcome)
{
    // Noted before the mode turns Idle, since the closing below depends on it.
    const bool writing = mode_ == Mode::Writing;
    mode_ = Mode::Idle;
    abort_ = false;
    readingSerial_ = false;
    position_.position = 0;
    // Also done when the run stops at the serial read, before any key was sent.
    if (writing && accessLevel_ < 3)
        accessClosed_ = CloseProtectedAccess(links_);
    return outcome;
}

DumpTick TRegisterDumpRun::Tick()
{
    if (!IsRunning())
        return DumpTick::Done;
    // A value means the step is not finished or has timed out; an empty result means that its
    // outcome can be taken below.
    if (const std::optional<DumpTick> pending = SuperviseDumpStep(links_))
        return *pending == DumpTick::TimedOut ? End(*pending) : *pending;
    if (mode_ == Mode::Reading || readingSerial_) {
        failedCode_ = StoreReadResults(links_.plan, readingSerial_ ? &deviceSerial_ : &store_);
        if (failedCode_ != MODBUS_OK)
            return End(DumpTick::Failed);
    } else {
        // Request 0 was composed first and is the parameter itself, even in the first step below
        // level 3, where the key and the serial follow it in the plan.
        const std::uint32_t firstRegister = links_.plan->address[0];
        failedCode_ = TakeStepResult(links_.plan);
        if (failedCode_ != MODBUS_OK) {
            framHint_ = FramJumperNeeded(pm_, firstRegister);
            return End(DumpTick::Failed);
        }
        // Set only after the device's confirmation, so a failed step leaves the previous parameter
        // here.
        lastWritten_ = written_;
        if (std::string_view(written_->name) == "FloatByteOrder" && links_.setFloatByteOrder) {
            const unsigned order = store_.GetValue(written_->name).AsUShort();
            if (order <= 3)
                links_.setFloatByteOrder(order);
        }
    }
    // Tested after the result is taken, so a completed step still counts. An abort requested
    // during the last step ends as Aborted, not Done.
    if (abort_)
        return End(DumpTick::Aborted);
    if (mode_ == Mode::Reading) {
        if (section_ >= pm_.GetSectionsCount())
            return End(DumpTick::Done);
        StartSection();
        return DumpTick::Running;
    }
    if (readingSerial_) {
        // `written_` is not advanced, because the first parameter has not been sent yet.
        StartParamWrite(true);
        return DumpTick::Running;
    }
    written_ = NextWritable(written_);
    if (written_ == nullptr)
        return End(DumpTick::Done);
    StartParamWrite(false);
    // Counts the confirmed writes, not the one in flight: it is 0 during the first write and 1
    // during the second.
    ++position_.position;
    return DumpTick::Running;
}
