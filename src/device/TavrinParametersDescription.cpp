/*
 * Loads a set by key: the registry finds its table, a temporary loader builds the containers, and
 * Install takes them over.
 */
#include "device/TavrinParametersDescription.h"

#include "lib/Assert.h"
#include "device/ParametersDescriptionLoader.h"

TTavrinParametersDescription::TTavrinParametersDescription()
{
    LoadDescription(1);
}

void TTavrinParametersDescription::LoadDescription(unsigned key)
{
    const tRegRecord* reg_rec = FindRegRecord(key);
    KANTRELO_ASSERT(reg_rec != nullptr);
    // If the loader throws, Install is not reached and the current set stays.
    TParametersDescriptionLoader loader(*reg_rec->paramSet, TakeSpareSlots());
    Install(std::move(loader.names), std::move(loader.slots), std::move(loader.sections));
}
