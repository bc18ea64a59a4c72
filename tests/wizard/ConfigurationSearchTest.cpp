// The table side of the configuration search: candidates, their filters, the
// trial configuration, the frequency judgement and the final choice.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/ConfigurationSearch.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardTestSupport.h"

namespace {
// Taken from the source tree, so the sample databases are found whatever the working directory is.
const std::filesystem::path kBeside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";

// A full row of sixteen fields. Manufacturer "U" and configuration "Std" are fixed, so the tests
// pick candidates by typesize and tell them apart by modification and filter id.
TGridRecord MmRow(const std::string& typesize, const std::string& modification, const std::string& filterId)
{
    return Row({"U", typesize, "Std", modification, "1", "0,1", "2,5", "0,25", "0,001", "0,02", "0,5", "12", "145",
                "120", "180", filterId});
}

// From field 3 on, each field holds its own index, so all the columns are filled and a shifted one
// would show.
TGridRecord FilterRow(const std::string& id, const std::string& maxFrequency)
{
    TGridRecord row = Row({id, maxFrequency, "10"});
    for (unsigned field = 3; field < FilterFieldsCount; ++field)
        row.SetField(field, std::to_string(field));
    return row;
}

tSensorData Sensor(const std::string& manufacturer, const std::string& typesize, const std::string& configuration)
{
    tSensorData sensor;
    sensor.manufacturer.value = manufacturer;
    sensor.typesize.value = typesize;
    sensor.configuration.value = configuration;
    return sensor;
}

// The table gets no header, which is why the collected one below is expected to have a header of
// zero fields.
TGridContainer Table(std::initializer_list<TGridRecord> rows)
{
    TGridContainer table;
    for (const TGridRecord& row : rows)
        table.AddRecord(row);
    return table;
}
} // namespace

TEST(ConfigurationSearch, LookupNamesTheFirstColumnThatFindsNothing)
{
    const TGridContainer all = Table({MmRow("25", "A", "1"), MmRow("25", "B", "2"), MmRow("50", "A", "1")});
    struct Case {
        tSensorData sensor;
        int code;
        unsigned rows;
    };
    // Each of the first three sensors fails one column later than the one before. The code must
    // name the column at which the narrowing came to nothing, not just report a failure.
    const Case cases[] = {
        {Sensor("X", "25", "Std"), LookupNoManufacturer, 0},
        {Sensor("U", "80", "Std"), LookupNoTypesize, 0},
        {Sensor("U", "25", "High"), LookupNoConfiguration, 0},
        {Sensor("U", "25", "Std"), LookupFound, 2},
    };
    for (const Case& c : cases) {
        // The lookup narrows the table it is given, so each case starts from a fresh copy.
        TGridContainer table = all;
        EXPECT_EQ(FindMmConfigCandidates(c.sensor, table), c.code);
        if (c.code == LookupFound) {
            EXPECT_EQ(table.GetRecordsCount(), c.rows);
        }
    }
}

TEST(ConfigurationSearch, CandidateFiltersFollowTheCandidatesOrMissingOneLeavesTableAlone)
{
    const TGridContainer filters = Table({FilterRow("1", "60"), FilterRow("2", "90"), FilterRow("3", "135")});
    TGridContainer collected = filters;
    // The result follows the candidates' order, 3 then 1, not the order of the filter table, and
    // filter 2, which no candidate names, is left out.
    ASSERT_TRUE(CollectCandidateFilters(Table({MmRow("25", "A", "3"), MmRow("25", "B", "1")}), collected));
    ASSERT_EQ(collected.GetRecordsCount(), 2u);
    EXPECT_EQ(collected.GetRecord(0).GetField(0), "3");
    EXPECT_EQ(collected.GetRecord(1).GetField(0), "1");
    EXPECT_EQ(collected.GetHeader().GetFieldsCount(), 0u);

    // Candidate B names filter 9, which does not exist. One missing filter fails the whole
    // collection, and the three rows stay although filter 1 was found.
    TGridContainer untouched = filters;
    EXPECT_FALSE(CollectCandidateFilters(Table({MmRow("25", "A", "1"), MmRow("25", "B", "9")}), untouched));
    EXPECT_EQ(untouched.GetRecordsCount(), 3u);
}

TEST(ConfigurationSearch, TrialUsesTheWidestFilterAndTheFirstConfigurationNamingIt)
{
    const TGridContainer candidates = Table({MmRow("25", "A", "1"), MmRow("25", "B", "2"), MmRow("25", "C", "2")});
    const TGridContainer filters = Table({FilterRow("1", "120"), FilterRow("2", "300"), FilterRow("3", "300")});
    const TGridRecord trialFilter = PickTrialFilter(filters);
    EXPECT_EQ(trialFilter.GetField(0), "2"); // the first of the tie at 300

    // A names filter 1, so B is the first candidate with filter 2; C names it too but comes later.
    const TGridRecord trial = MakeTrialRecord(candidates, trialFilter);
    ASSERT_EQ(trial.GetFieldsCount(), kJoinedMmConfigFieldsCount);
    EXPECT_EQ(trial.GetField(MmModification), "B");
    // The trial replaces values of the chosen row: the set point 0,1 becomes 0,05, the gain 2,5
    // becomes 4, the error limit 0,5 becomes 20, and the band 120 to 180 widens to 50 to 600.
    EXPECT_EQ(trial.GetField(MmAmplitudeSetPoint), "0,05");
    EXPECT_EQ(trial.GetField(MmAGC_Kp), "4");
    EXPECT_EQ(trial.GetField(MmFeedbackErrorMax), "20");
    EXPECT_EQ(trial.GetField(MmMinSensorFrequency), "50");
    EXPECT_EQ(trial.GetField(MmMaxSensorFrequency), "600");
    EXPECT_EQ(trial.GetField(MmFilterId), "2");
    EXPECT_EQ(trial.GetField(MmFieldsCount), "300"); // the filter's fields follow

    // No filter reaches above 0 Hz, or none that a candidate names: no trial at all.
    EXPECT_EQ(PickTrialFilter(Table({FilterRow("1", "0"), FilterRow("2", "x")})).GetFieldsCount(), 0u);
    // A record without fields stands for "no trial", so a caller has to look at the field count
    // before using it.
    EXPECT_EQ(MakeTrialRecord(candidates, FilterRow("7", "300")).GetFieldsCount(), 0u);
}

TEST(ConfigurationSearch, FrequencyNeedsALiveButSteadySensor)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> readings;
        double expected;
    };
    // The first set has five readings of 88.1 and five of 88.2: they move, but by just 0.1, so
    // their mean 88.15 is taken. The other sets give 0, which means no frequency. A NaN compares
    // false with everything, so a plain comparison of the spread could let it through.
    const Case cases[] = {
        {{88.1, 88.2, 88.1, 88.2, 88.1, 88.2, 88.1, 88.2, 88.1, 88.2}, 88.15},
        {std::vector<double>(10, 145.0), 0.0}, // identical: no live measurement
        {{145.0}, 0.0},                         // a single reading says nothing of its spread
        {{}, 0.0},
        {{100.0, 102.0, 100.0, 102.0}, 0.0}, // spreads by a hertz or more
        {{100.0, nan, 100.5}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FrequencyFromReadings(c.readings), c.expected, 1e-9);
}

TEST(ConfigurationSearch, SampleDatabasesChooseFilterFourForTheSimulatedSensor)
{
    TGridContainer mm, filters;
    ASSERT_TRUE(LoadTableFromCsvFile(mm, kBeside / "mm_configs.csv"));
    ASSERT_TRUE(LoadTableFromCsvFile(filters, kBeside / "filters.csv"));
    TGridContainer candidates = mm;
    ASSERT_EQ(FindMmConfigCandidates(Sensor("U-образный", "25", "Стандартное"), candidates), LookupFound);
    // The full filter table is kept beside the collected one, because the choice below takes both.
    TGridContainer candidateFilters = filters;
    ASSERT_TRUE(CollectCandidateFilters(candidates, candidateFilters));

    const auto choice = SelectConfigurationForFrequency(candidates, candidateFilters, filters, 145.0f);
    // Checked before the dereferences below, since the choice may be empty.
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->filter.GetField(FilterIdField), "4");
    EXPECT_EQ(choice->mmConfig.GetField(MmModification), "А");
    EXPECT_EQ(choice->mmConfigWithFilter.GetFieldsCount(), kJoinedMmConfigFieldsCount);

    // For 10 Hz the same candidates yield no choice at all, rather than the nearest configuration.
    EXPECT_FALSE(SelectConfigurationForFrequency(candidates, candidateFilters, filters, 10.0f).has_value());
}
