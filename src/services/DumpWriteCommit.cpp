/*
 * Copies image values into the value store, choosing parameters by access level: the register
 * version filters the whole map, the DSP version steps from one parameter to the next.
 */
#include "services/DumpWriteCommit.h"

#include <string_view>

#include "device/AccessKey.h"
#include "device/ParametersDescription.h"

void CommitWrittenRegisters(const TParametersStorage& image, TParametersStorage& store, int accessLevel)
{
    for (const tParam& param : *image.GetDescription())
        if (IsParamWritable(param, accessLevel) && std::string_view(param.name) != kAccessKeyParam)
            store.SetValue(param.name, image.GetValue(param.name));
}

void CommitWrittenDspParams(const TParametersStorage& image, TParametersStorage& store, int accessLevel)
{
    const TParametersDescription& dsp = *image.GetDescription();
    // The next parameter is found by the name of the last, and an empty map copies nothing.
    for (const tParam* param = dsp.GetFirstSlot(); param != nullptr;
         param = dsp.GetNextWritableParam(accessLevel, param->name))
        store.SetValue(param->name, image.GetValue(param->name));
}
