/*
 * Reading yields the same two constant limits for any row, and the storage and grid operations
 * never touch their pointers, so null is acceptable there.
 */
#include "MeasureModuleWizard/OldMmConfiguredParams.h"

bool tOldMmConfiguredParams::ReadFromRecord(const TGridRecord&)
{
    MinSensorFrequency.value = kMinSensorFrequency;
    MaxSensorFrequency.value = kMaxSensorFrequency;
    return true;
}

void tOldMmConfiguredParams::WriteToStorage(TParametersStorage*) {}

void tOldMmConfiguredParams::ShowInGrid(IRecordGrid*, IRecordGrid*) {}

bool tOldMmConfiguredParams::ReadFromGrid(IRecordGrid*, IRecordGrid*, const IFilterChoice*)
{
    return true;
}
