// The databases shipped beside the program must load, join and choose their
// own filters, or the wizard's first run ends at its first stage.
#include <gtest/gtest.h>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/ExpandedMmConfiguredParams.h"
#include "MeasureModuleWizard/FilterSelection.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "MeasureModuleWizard/ValueText.h"
#include "WizardTestSupport.h"
#include "platform/TempFolder.h"

namespace {
// Points into the source tree, so the tests read the very files kept there and not copies.
const std::filesystem::path kBeside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";

// Uses EXPECT throughout, because ASSERT can only be used in a function returning void. After a
// failed load the table is still returned and the calling test goes on. A damaged row of -1 means
// none was found.
TGridContainer LoadSample(const char* name, unsigned fieldsCount)
{
    TGridContainer table;
    EXPECT_TRUE(LoadTableFromCsvFile(table, kBeside / name)) << name;
    EXPECT_GT(table.GetRecordsCount(), 0u) << name;
    EXPECT_EQ(table.GetHeader().GetFieldsCount(), fieldsCount) << name;
    EXPECT_EQ(FindDamagedRow(table, fieldsCount), -1) << name;
    return table;
}
} // namespace

TEST(SampleDatabases, EveryConfigurationJoinsItsFilterAndReads)
{
    // Drops messages left by earlier tests, so that the last check sees only those shown here.
    ScriptedDialogs().Reset();
    const TGridContainer pm = LoadSample("pm_configs.csv", PmFieldsCount);
    const TGridContainer mm = LoadSample("mm_configs.csv", MmFieldsCount);
    const TGridContainer filters = LoadSample("filters.csv", FilterFieldsCount);
    const auto bands = ParseFilterTable(filters);

    for (unsigned i = 0; i < mm.GetRecordsCount(); ++i) {
        const TGridRecord& row = mm.GetRecord(i);
        SCOPED_TRACE("mm row " + std::to_string(i));
        // Each selection narrows the table in place, so every row needs a fresh copy. The three
        // steps run in turn, each on the rows the one before it left.
        TGridContainer sensor = pm;
        EXPECT_TRUE(SelectRowsByManufacturer(sensor, row.GetField(MmManufacturer)) &&
                    SelectRowsByTypesize(sensor, row.GetField(MmTypesize)) &&
                    SelectRowsByConfiguration(sensor, row.GetField(MmConfiguration)))
            << "no processor-module row for the sensor";

        TGridContainer filter = filters;
        // Stops the test before GetRecord(0) could be asked for a row that is not there.
        ASSERT_TRUE(SelectRowsByFilterId(filter, row.GetField(MmFilterId)));
        tExpandedMmConfiguredParams record;
        ASSERT_TRUE(record.ReadFromRecord(JoinRecords(row, filter.GetRecord(0))));
        EXPECT_LT(record.MinSensorFrequency.value, record.MaxSensorFrequency.value);
        // The filter is looked up twice, by the id in the row and by the start frequency, and both
        // ways must agree.
        EXPECT_EQ(SelectFilterForFrequency(bands, record.StartDriveFreq.value).id, record.FilterId.value)
            << "the configuration's own start frequency chooses another filter";
    }
    // Reads every processor-module row, including any that no measuring-module row refers to.
    for (unsigned i = 0; i < pm.GetRecordsCount(); ++i) {
        tPmConfiguredParams record;
        EXPECT_TRUE(record.ReadFromRecord(pm.GetRecord(i))) << "pm row " << i;
    }
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
}

TEST(SampleDatabases, FiltersCoverTheSensorFrequencies)
{
    const auto bands = ParseFilterTable(LoadSample("filters.csv", FilterFieldsCount));
    // Steps through whole hertz with both ends included; an id of 0 means that no band matched.
    for (int frequency = 40; frequency <= 1000; ++frequency)
        EXPECT_NE(SelectFilterForFrequency(bands, static_cast<float>(frequency)).id, 0) << frequency << " Hz";
}

TEST(SampleDatabases, FilesAreWrittenAsTheProgramWritesThem)
{
    TempFolder folder;
    for (const char* name : {"pm_configs.csv", "mm_configs.csv", "filters.csv"}) {
        TGridContainer table;
        ASSERT_TRUE(LoadTableFromCsvFile(table, kBeside / name));
        ASSERT_TRUE(SaveTableToCsvFile(table, folder / name));
        // Compares bytes, not fields, so a shipped file edited by hand with other line ends or
        // number formats fails even if it still loads.
        EXPECT_EQ(ReadBytes(folder / name), ReadBytes(kBeside / name)) << name;
    }
}
