/*
 * Fills the description from a built-in set, beginning with set 1. A loader builds names, slots
 * and sections from the set, and Install then receives all three together.
 */
#include "device/DspParametersDescription.h"

#include "lib/Assert.h"
#include "device/ParametersDescriptionLoader.h"

TDspParametersDescription::TDspParametersDescription()
{
    LoadDescription(1);
}

void TDspParametersDescription::LoadDescription(unsigned key)
{
    const tParamTableSet* set = DspParamTableSet(key);
    if (set == nullptr)
        KANTRELO_ASSERT(false);
    TParametersDescriptionLoader loader(*set, TakeSpareSlots());
    Install(std::move(loader.names), std::move(loader.slots), std::move(loader.sections));
}
