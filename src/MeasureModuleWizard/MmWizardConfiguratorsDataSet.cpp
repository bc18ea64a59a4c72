/*
 * Creates the wizard's records for the connected device and lends them out by slot number; they
 * live as long as the set, and slots 3 to 9 stay null.
 */
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"

#include "MeasureModuleWizard/ExpandedMmConfiguredParams.h"
#include "MeasureModuleWizard/OldMmConfiguredParams.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "lib/Assert.h"

TMmWizardConfiguratorsDataSet::TMmWizardConfiguratorsDataSet(const tFunctionsVersions& versions)
{
    configurators_[SensorDataSlot] = std::make_unique<tSensorData>();
    configurators_[PmParamsSlot] = std::make_unique<tPmConfiguredParams>();
    // The expanded test comes first, so a device that passes both tests gets the expanded record;
    // one that passes neither is treated as old.
    if (IsExpandedMmConfig(versions))
        configurators_[MmParamsSlot] = std::make_unique<tExpandedMmConfiguredParams>();
    else if (IsNewMmBoard(versions))
        configurators_[MmParamsSlot] = std::make_unique<tMmConfiguredParams>();
    else
        configurators_[MmParamsSlot] = std::make_unique<tOldMmConfiguredParams>();
}

IConfigurator* TMmWizardConfiguratorsDataSet::GetConfigurator(unsigned index) const
{
    KANTRELO_ASSERT(index < kSlots);
    return configurators_[index].get();
}
