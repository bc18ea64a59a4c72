/*
 * Sends a store's values one WriteParam at a time, called before && so failures skip no name.
 */
#include "comm/ModbusCommunicatorEntireStorageDecorator.h"

#include "device/ParametersStorage.h"

bool ModbusCommunicatorEntireStorageDecorator::WriteEntireStorage(tDeviceModule module, TParametersStorage* store)
{
    bool ok = true;
    for (const std::string& name : store->GetNames())
        ok = WriteParam(module, name, store) && ok;
    return ok;
}
