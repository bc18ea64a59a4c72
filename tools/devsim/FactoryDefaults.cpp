#include "FactoryDefaults.h"

#include <string>

#include "FirmwareIdentity.h"
#include "FlowmeterModel.h"
#include "SimulatorOptions.h"

namespace devsim {
namespace {

void SetIfPresent(FlowmeterModel& model, const std::string& name, std::uint32_t value)
{
    if (model.Has(name))
        model.SetValue(name, value);
}

} // namespace

void ApplyFactoryDefaults(FlowmeterModel& model, const SimulatorOptions& options)
{
    SetIfPresent(model, "DevAddr", 1);
    SetIfPresent(model, "BaudIndex", 9);
    SetIfPresent(model, "Parity", 0);
    SetIfPresent(model, "FloatByteOrder", 1);
    SetIfPresent(model, "ModbusMapMode", 0);
    SetIfPresent(model, "SerialNumberDevice", options.serialNumber);
    SetIfPresent(model, "CUR_SN", options.serialNumber);

    const FirmwareIdentity id = IdentityForSets(options.set, options.dspSet);
    SetIfPresent(model, "TargetBoardId", id.pmBoardId);
    SetIfPresent(model, "InterfaceBoardId", id.interfaceBoardId);
    SetIfPresent(model, "MmBoardId", id.mmBoardId);
    SetIfPresent(model, "HardWareVersion", id.pm.major);
    SetIfPresent(model, "HardModification", id.pm.minor);
    SetIfPresent(model, "SoftRevision", id.pm.patch);
    SetIfPresent(model, "RevisionDay", id.pm.day);
    SetIfPresent(model, "RevisionMonth", id.pm.month);
    SetIfPresent(model, "RevisionYear", id.pm.year);
    SetIfPresent(model, "SoftPlus", id.pm.rev);
    SetIfPresent(model, "Bf_HardRev", id.mm.major);
    SetIfPresent(model, "Bf_Modification", id.mm.minor);
    SetIfPresent(model, "Bf_SoftRev", id.mm.patch);
}

} // namespace devsim
