/*
 * Carries out one blocking exchange with the device at a time, all on the shared operation plan. A
 * public routine checks its preconditions, then hands Run a lambda that fills the plan; Run waits
 * out an earlier run, starts the new one and tells whether every request was answered. The answers
 * stay in OperationPlan.values, so they must be copied out before the next Run reuses the plan.
 * The value store, the link settings and the master change after success, except that
 * WriteModbusMapMode stores its value first and rolls it back on failure.
 */
#include "window/DeviceRoutines.h"

#include <algorithm>

#include "comm/ModbusMaster.h"
#include "comm/ModbusResult.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"

namespace {
// Entry i names word i of the plan's answer, since StoreWords pairs them by index; moving a name
// would file another register's value under it.
const char* const kPmVersionNames[] = {"HardWareVersion", "HardModification", "SoftRevision",
                                       "RevisionDay",     "RevisionMonth",    "RevisionYear", "SoftPlus"};
const char* const kMmVersionNames[] = {"Bf_HardRev", "Bf_Modification", "Bf_SoftRev"};

// Drops the high byte: a word of 0x0203 gives 3.
std::uint8_t LowByte(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
} // namespace

void DeviceRoutines::Require(std::initializer_list<const char*> names, const char* text) const
{
    for (const char* name : names)
        if (!program_.PmParamsDescription.IsParamDefined(name))
            throw Exception(text);
}

bool DeviceRoutines::Usable() const
{
    return (mode_ == WorkMode::Online || mode_ == WorkMode::File) && !Cancelled();
}

bool DeviceRoutines::Cancelled() const { return program_.ActiveComSetup.TransfersCancelled(); }

template <typename Compose>
bool DeviceRoutines::Run(Compose compose)
{
    CommunicationPlan* plan = &program_.OperationPlan;
    // A run still going when the wait gives up must not be reset under the
    // worker: it is stopped first (the stop waits for the step under way).
    if (!waiter_.WaitFor(plan))
        StopPlan(plan);
    ResetPlan(plan);
    // Composed between reset and start, so that the worker is handed this run's requests and no
    // others.
    compose(plan);
    StartPlan(plan);
    const bool finished = waiter_.WaitFor(plan);
    if (!finished)
        StopPlan(plan);
    // Cleared after a stop as well as after a normal end; otherwise a run that timed out would
    // leave the plan marked as taken.
    plan->busy.store(false);
    // A stopped run counts as failed even when some of its requests were answered.
    return finished && AllPlanRequestsAnswered(plan);
}

void DeviceRoutines::StoreWords(const char* const* names, unsigned n)
{
    // The words go in uncut, unlike the version fields that pass through LowByte. `n` must not
    // exceed the length of `names`.
    for (unsigned i = 0; i < n; ++i)
        program_.PmParamsStorage.SetUShortValue(names[i], program_.OperationPlan.values[i]);
}

bool DeviceRoutines::ReadModbusMapMode()
{
    if (!Usable())
        return false;
    Require({"ModbusMapMode"}, "Parameter is not determined; Function ReadModbusMapMode()");
    const std::optional<std::uint16_t> mode = ReadWord("ModbusMapMode");
    // The empty case is tested first, so `*mode` is read only when there is a value. An answer of
    // 2 is refused here and leaves the link's mode as it was.
    if (!mode || *mode > 1) {
        // The text depends on whether a value came, not on what it is: 192 for an answer out of
        // range, 156 for no answer.
        if (!Cancelled())
            WriteToLog(LoadStr(mode ? 192 : 156), LogError);
        return false;
    }
    program_.ActiveComSetup.SetMapMode(static_cast<std::uint8_t>(*mode));
    return true;
}

bool DeviceRoutines::WriteModbusMapMode(std::uint8_t mode)
{
    if (!Usable())
        return false;
    Require({"ModbusMapMode"}, "Parameter is not determined; Function WriteModbusMapMode");
    // Taken before Run, because the lambda overwrites the stored value.
    const std::uint16_t remembered = program_.PmParamsStorage.GetValue("ModbusMapMode").AsUShort();
    const bool ok = Run([&](CommunicationPlan* plan) {
        // The composer gets the store and a name, not the value, so the new mode must be in the
        // store before the request is composed.
        program_.PmParamsStorage.SetUShortValue("ModbusMapMode", mode);
        program_.Composers.ComposeRequestToWriteParam(plan, &program_.PmParamsStorage, "ModbusMapMode");
    });
    if (ok) {
        // The link changes over only once the device has answered; until then it keeps the mode in
        // which the write was sent.
        program_.ActiveComSetup.SetMapMode(mode);
        return true;
    }
    if (!Cancelled())
        WriteToLog(LoadStr(166), LogError);
    // Also done after a cancel, where only the journal entry is left out.
    program_.PmParamsStorage.SetUShortValue("ModbusMapMode", remembered);
    return false;
}

bool DeviceRoutines::UpdateFloatByteOrder()
{
    if (!Usable())
        return false;
    Require({"FloatByteOrder"}, "Parameter is not determined; Function UpdateFloatByteOrder");
    const std::optional<std::uint16_t> order = ReadWord("FloatByteOrder");
    // Orders 0 to 3 pass; a 4 is logged with text 193, a missing answer with 157, and neither
    // reaches the store or the master.
    if (!order || *order > 3) {
        if (!Cancelled())
            WriteToLog(LoadStr(order ? 193 : 157), LogError);
        return false;
    }
    program_.PmParamsStorage.SetUShortValue("FloatByteOrder", *order);
    master_.SetFloatByteOrder(*order);
    return true;
}

bool DeviceRoutines::ReadPmSoftwareVersion(tSoftwareVersion* version)
{
    if (!version || !Usable())
        return false;
    Require({"HardWareVersion", "SoftPlus"}, "Parameters is not determined; Function ReadPmSoftwareVersion");
    if (!Run([&](CommunicationPlan* plan) { program_.Composers.ComposeRequestToReadPmSwVersion(plan); }))
        return false;
    // A reference into the plan, not a copy: it shows these answers only until the next Run.
    const auto& w = program_.OperationPlan.values;
    *version = {};
    version->major = LowByte(w[0]);
    version->minor = LowByte(w[1]);
    version->patch = LowByte(w[2]);
    version->day = LowByte(w[3]);
    version->month = LowByte(w[4]);
    version->year = LowByte(w[5]);
    // Kept as a full 16-bit word, while the six fields before it take a low byte each.
    version->rev = w[6];
    StoreWords(kPmVersionNames, 7);
    return true;
}

bool DeviceRoutines::ReadMmSoftwareVersion(tSoftwareVersion* version)
{
    if (!version || !Usable())
        return false;
    Require({"Bf_HardRev"}, "Parameters is not determined; Function ReadMmSoftwareVersion");
    if (!Run([&](CommunicationPlan* plan) { program_.Composers.ComposeRequestToReadMmSwVersion(plan); }))
        return false;
    const auto& w = program_.OperationPlan.values;
    *version = {};
    version->major = LowByte(w[0]);
    version->minor = LowByte(w[1]);
    version->patch = LowByte(w[2]);
    // Three words are answered here, so the date fields and `rev` keep the values given by the
    // reset of `*version`.
    StoreWords(kMmVersionNames, 3);
    return true;
}

bool DeviceRoutines::ReadBoardsId(std::uint16_t ids[3])
{
    if (!Usable())
        return false;
    Require({"TargetBoardId", "InterfaceBoardId"}, "Parameter is not determined! Function ReadBoardsId()");
    if (!Run([&](CommunicationPlan* plan) { program_.Composers.ComposeRequestToReadPmBoardIds(plan); }))
        return false;
    // ids[2] is left alone for ReadMmBoardId, so one array can serve both calls in either order.
    ids[0] = program_.OperationPlan.values[0];
    ids[1] = program_.OperationPlan.values[1];
    program_.PmParamsStorage.SetUShortValue("TargetBoardId", ids[0]);
    program_.PmParamsStorage.SetUShortValue("InterfaceBoardId", ids[1]);
    return true;
}

bool DeviceRoutines::ReadMmBoardId(std::uint16_t ids[3])
{
    if (!Usable())
        return false;
    Require({"MmBoardId"}, "Parameter is not determined! Function ReadMmBoardId()");
    if (!Run([&](CommunicationPlan* plan) { program_.Composers.ComposeRequestToReadMmBoardId(plan); }))
        return false;
    // The answer is word 0 of its own run, although it belongs in the third slot.
    ids[2] = program_.OperationPlan.values[0];
    program_.PmParamsStorage.SetUShortValue("MmBoardId", ids[2]);
    return true;
}

std::optional<std::uint16_t> DeviceRoutines::ReadWord(const char* name)
{
    if (!Usable())
        return std::nullopt;
    if (!Run([&](CommunicationPlan* plan) {
            program_.Composers.ComposeRequestToReadParam(plan, &program_.PmParamsDescription, name);
        }))
        return std::nullopt;
    return program_.OperationPlan.values[0];
}
