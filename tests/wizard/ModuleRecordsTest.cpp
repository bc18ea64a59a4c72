/*
 * Checks the record types that carry sensor and module parameters between database rows, display
 * tables, the device parameter store and editable grids. A test usually fills a record from a row
 * with ReadFromRecord and then compares what the other methods produce. The forms differ on
 * purpose in which values they include, in their order and in their rounding, so the expected
 * counts matter as much as the texts. Reading a row may leave a record partly filled, whereas
 * reading the grids changes all values or none. Dialogs are recorded in a shared script object
 * that the fixture resets around every test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MeasureModuleWizard/ExpandedMmConfiguredParams.h"
#include "MeasureModuleWizard/OldMmConfiguredParams.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardTestSupport.h"
#include "device/DspParametersDescription.h"
#include "device/ParametersStorage.h"

namespace {
// A joined row: sensor fields, the configuration, the filter id, the filter
// row from its upper band edge on, and optionally the ten response points.
std::vector<std::string> JoinedRow(bool withResponse)
{
    // Fields by position: 4 for the sensor, 11 for the configuration, 1 filter id, then 2 band
    // edges and 6 bases, which makes 24. The upper edge, 120, comes before the lower one, 80.
    // Numbers use a decimal comma.
    std::vector<std::string> row = {"Т", "25", "Исп1", "М1",
                                    "1", "0,12345", "2,5", "0,25", "0,00100", "0,02000", "0,50000",
                                    "1234,5678", "150,000", "80,000", "180,000",
                                    "3", "120", "80", "10", "20", "30", "40", "50", "60"};
    if (withResponse) {
        // Five pairs of frequency and amplitude bring the row to 34 fields. In FilterResponse the
        // even indexes are thus frequencies and the odd ones amplitudes.
        for (const char* point : {"50,1234567", "0,5", "100", "0,9", "150", "1", "200", "0,9", "250", "0,5"})
            row.push_back(point);
    }
    return row;
}

// In the parameter tables column 1 holds names and column 2 values; the header is an ordinary
// record, so it comes back as the first text.
std::vector<std::string> TableColumn(const TGridContainer& table, unsigned column)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i)
        texts.push_back(table.GetRecord(i).GetField(column));
    return texts;
}

class ModuleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptedDialogs().Reset(); }
    void TearDown() override { ScriptedDialogs().Reset(); }
};
} // namespace

TEST_F(ModuleRecordsTest, SensorDataReadsKeyColumnsAndWritesFive)
{
    tSensorData data;
    data.description.value = "старое";
    // Three of the four key fields are present: they are stored although the result is false, and
    // the missing description keeps its old text.
    EXPECT_FALSE(data.ReadFromRecord(Row({"Т", "25", "Исп1"})));
    EXPECT_EQ(data.configuration.value, "Исп1");
    EXPECT_EQ(data.description.value, "старое");

    // Extra fields do no harm: the first four are taken and the remaining six ignored.
    EXPECT_TRUE(data.ReadFromRecord(Row({"A", "B", "C", "D", "4", "5", "6", "7", "8", "9"})));
    EXPECT_EQ(data.manufacturer.value + data.typesize.value + data.configuration.value + data.description.value, "ABCD");
    data.modification.value = "M";
    data.serialNumber.value = "SN1";

    TGridRecord row = Row({"x", "y"});
    data.WriteToRecord(row);
    // Writing appends after the fields already there. The modification is written although reading
    // does not fill it, and the serial number is left out of the row.
    EXPECT_EQ(Fields(row), (std::vector<std::string>{"x", "y", "A", "B", "C", "D", "M"}));

    TGridContainer table;
    data.GetParamsTable(table);
    // One header and six values; unlike the row, the table includes the serial number.
    ASSERT_EQ(table.GetRecordsCount(), 7u);
    EXPECT_EQ(TableColumn(table, 1).front(), "Параметр");
    EXPECT_EQ(TableColumn(table, 1).back(), "Серийный номер");
    EXPECT_EQ(TableColumn(table, 2), (std::vector<std::string>{"Значение", "A", "B", "C", "D", "M", "SN1"}));
}

TEST_F(ModuleRecordsTest, PmParamsFromRowToRowTableAndStore)
{
    tPmConfiguredParams pm;
    // The first four fields are the sensor's key columns and are skipped; the parameters start at
    // index 4.
    ASSERT_TRUE(pm.ReadFromRecord(Row({"Т", "25", "Исп1", "Описание", "25", "12,5", "-60", "150", "4", "2"})));
    EXPECT_EQ(pm.SensorDiameter.value, 25);
    EXPECT_EQ(pm.SensorMaxQm_t_h.value, 12.5f);
    EXPECT_EQ(pm.SensorTmin.value, -60.0f);
    EXPECT_EQ(pm.SensorType.value, 2);

    TGridRecord row;
    pm.WriteToRecord(row);
    // Just the six own values are written, without the key columns, and with a fixed number of
    // decimals: 12.5 becomes "12,500" and -60 becomes "-60,0".
    EXPECT_EQ(Fields(row), (std::vector<std::string>{"25", "12,500", "-60,0", "150,0", "4,0", "2"}));

    TGridContainer table;
    pm.GetParamsTable(table);
    // The table puts SensorType first, while in a row it is last. With the header at 0, SensorTmin
    // is therefore at index 4.
    EXPECT_EQ(TableColumn(table, 1), (std::vector<std::string>{"Параметр", "SensorType", "SensorDiameter",
                                                                 "SensorMaxQm_t_h", "SensorTmin", "SensorTmax",
                                                                 "MaxPressure"}));
    EXPECT_EQ(TableColumn(table, 2)[4], "-60,0");

    // The store receives a pointer to the description, so the description is declared first and is
    // destroyed last.
    TDspParametersDescription description;
    TParametersStorage store(&description);
    pm.WriteToStorage(&store);
    EXPECT_EQ(store.GetNames().size(), 6u);
    EXPECT_EQ(store.GetValue("SensorMaxQm_t_h").AsFloat(), 12.5f);
    EXPECT_EQ(store.GetValue("SensorDiameter").AsUShort(), 25);
    EXPECT_EQ(store.GetTime("SensorTmin"), 0.0);
}

TEST_F(ModuleRecordsTest, ShortOrRefusedRowsKeepWhatCameBefore)
{
    tPmConfiguredParams pm;
    pm.SensorType.value = 7;
    // Nine fields instead of ten: MaxPressure at index 8 is still read, and SensorType keeps the 7
    // set above.
    EXPECT_FALSE(pm.ReadFromRecord(Row({"Т", "25", "Исп1", "О", "25", "12,5", "-60", "150", "4"})));
    EXPECT_EQ(pm.MaxPressure.value, 4.0f);
    EXPECT_EQ(pm.SensorType.value, 7);
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty()) << "a short row is not the user's mistake to explain";

    // A point instead of the comma is refused, not read as 12.
    EXPECT_FALSE(pm.ReadFromRecord(Row({"Т", "25", "Исп1", "О", "32", "12.5", "-60", "150", "4", "1"})));
    // Fields are stored one after another, so the diameter before the refused field has already
    // changed to 32. Callers must not take a false result to mean an untouched record.
    EXPECT_EQ(pm.SensorDiameter.value, 32);
    EXPECT_EQ(pm.SensorMaxQm_t_h.value, 12.5f) << "the earlier value stays";
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("SensorMaxQm_t_h"), std::string::npos);
    EXPECT_NE(shown[0].text.find("12.5"), std::string::npos);
}

TEST_F(ModuleRecordsTest, MmParamsReadTheJoinedRow)
{
    tMmConfiguredParams mm;
    ASSERT_TRUE(mm.ReadFromRecord(Row(JoinedRow(false))));
    EXPECT_EQ(mm.DriveMode.value, 1);
    EXPECT_EQ(mm.HardwareDelay.value, 1234.5678f);
    EXPECT_EQ(mm.FilterId.value, 3);
    EXPECT_EQ(mm.FilterMaxFrequency.value, 120.0f);
    EXPECT_EQ(mm.FilterMinFrequency.value, 80.0f);
    EXPECT_EQ(mm.FilterBases[5].value, 60);

    // Cut to 23 fields, the row ends with the fifth base, so index 4 is filled and index 5 keeps
    // its 99.
    auto shortRow = JoinedRow(false);
    shortRow.back() = "66"; // must not arrive: the row is cut before it
    shortRow.pop_back();
    tMmConfiguredParams partial;
    partial.FilterBases[5].value = 99;
    EXPECT_FALSE(partial.ReadFromRecord(Row(shortRow)));
    EXPECT_EQ(partial.FilterBases[4].value, 50);
    EXPECT_EQ(partial.FilterBases[5].value, 99);
}

TEST_F(ModuleRecordsTest, MmParamsWriteTwelveColumnsAndEighteenTableRows)
{
    tMmConfiguredParams fresh;
    TGridContainer table;
    table.AddRecord(Row({"earlier", "", ""}));
    fresh.GetParamsTable(table);
    // The earlier record, one header and 18 parameters: 11 of the configuration, the filter id and
    // 6 bases. The table is appended to and not cleared, and the band edges are not in it.
    ASSERT_EQ(table.GetRecordsCount(), 20u);
    EXPECT_EQ(table.GetRecord(0).GetField(0), "earlier");
    const auto values = TableColumn(table, 2);
    EXPECT_EQ(values[2], "0");         // DriveMode
    EXPECT_EQ(values[3], "0,00000");   // AmplitudeSetPoint
    EXPECT_EQ(values[4], "0,000");     // AGC_Kp
    // The header is at index 1 here, so the 11 configuration values fill 2 to 12 and the filter id
    // follows at 13.
    EXPECT_EQ(TableColumn(table, 1)[13], "FilterId");
    EXPECT_EQ(TableColumn(table, 1)[14], "FilterP1Base");

    tMmConfiguredParams mm;
    ASSERT_TRUE(mm.ReadFromRecord(Row(JoinedRow(false))));
    TGridRecord row = Row({"Т", "25", "Исп1", "М1"});
    mm.WriteToRecord(row);
    // After the 4 fields already present come 12 more: the configuration and the filter id, but no
    // edges or bases, which belong to the filter's own row. Rounding to three decimals turns
    // 1234,5678 into "1234,568".
    EXPECT_EQ(Fields(row), (std::vector<std::string>{"Т", "25", "Исп1", "М1", "1", "0,12345", "2,500", "0,250",
                                                     "0,00100", "0,02000", "0,50000", "1234,568", "150,000",
                                                     "80,000", "180,000", "3"}));
}

TEST_F(ModuleRecordsTest, MmParamsStoreOnlyDeviceValues)
{
    tExpandedMmConfiguredParams expanded;
    tMmConfiguredParams plain;
    ASSERT_TRUE(expanded.ReadFromRecord(Row(JoinedRow(true))));
    ASSERT_TRUE(plain.ReadFromRecord(Row(JoinedRow(false))));
    TDspParametersDescription description;
    TParametersStorage plainStore(&description), expandedStore(&description);
    // Values put in beforehand show what writing replaces: DriveMode goes from 7 to 1 but keeps
    // its time of 5.0, and the unrelated entry stays.
    plainStore.SetUShortValue("DriveMode", 7);
    plainStore.SetTime("DriveMode", 5.0);
    plainStore.SetUShortValue("Other", 9);

    plain.WriteToStorage(&plainStore);
    EXPECT_EQ(plainStore.GetNames().size(), 18u); // seventeen values and the one that was there
    EXPECT_EQ(plainStore.GetValue("DriveMode").AsUShort(), 1);
    EXPECT_EQ(plainStore.GetTime("DriveMode"), 5.0);
    EXPECT_EQ(plainStore.GetValue("Other").AsUShort(), 9);
    EXPECT_EQ(plainStore.GetValue("FilterP6Base").AsUShort(), 60);
    for (const std::string& name : plainStore.GetNames()) {
        EXPECT_FALSE(name.empty());
        // The filter id and band edges are left out of the store; 11 configuration values and 6
        // bases make the seventeen.
        EXPECT_TRUE(name != "FilterId" && name != "FilterMinFrequency" && name != "FilterMaxFrequency") << name;
    }

    expanded.WriteToStorage(&expandedStore);
    // The 17 values of the plain record plus 10 response values.
    EXPECT_EQ(expandedStore.GetNames().size(), 27u);
    EXPECT_EQ(expandedStore.GetValue("FilterRespA4").AsFloat(), 0.5f);
    EXPECT_EQ(expandedStore.GetValue("FilterRespF0").AsFloat(), 50.1234567f);
}

TEST_F(ModuleRecordsTest, ExpandedRecordReadsThirtyFourFields)
{
    tExpandedMmConfiguredParams expanded;
    // The plain part is read before the response points are found missing, so the bases are filled
    // despite the false result.
    EXPECT_FALSE(expanded.ReadFromRecord(Row(JoinedRow(false)))) << "no response points";
    EXPECT_EQ(expanded.FilterBases[5].value, 60);

    auto row = JoinedRow(true);
    row.pop_back();
    expanded.FilterResponse[9].value = 7.0f;
    // With 33 fields the last frequency arrives at index 8, while its amplitude at index 9 keeps
    // the 7.
    EXPECT_FALSE(expanded.ReadFromRecord(Row(row)));
    EXPECT_EQ(expanded.FilterResponse[8].value, 250.0f);
    EXPECT_EQ(expanded.FilterResponse[9].value, 7.0f);

    tExpandedMmConfiguredParams fresh;
    TGridContainer table;
    fresh.GetParamsTable(table);
    // One header, the 18 plain rows and 10 response rows; frequencies are shown with seven
    // decimals and amplitudes with three.
    ASSERT_EQ(table.GetRecordsCount(), 29u);
    EXPECT_EQ(table.GetRecord(27).GetField(2), "0,0000000"); // FilterRespF4
    EXPECT_EQ(table.GetRecord(28).GetField(1), "FilterRespA4");
    EXPECT_EQ(table.GetRecord(28).GetField(2), "0,000");

    ASSERT_TRUE(expanded.ReadFromRecord(Row(JoinedRow(true))));
    TGridRecord written;
    expanded.WriteToRecord(written);
    EXPECT_EQ(written.GetFieldsCount(), 12u) << "no response point reaches a database row";
}

TEST_F(ModuleRecordsTest, GridsShowAndTakeBackUnchangedValues)
{
    tExpandedMmConfiguredParams mm;
    ASSERT_TRUE(mm.ReadFromRecord(Row(JoinedRow(true))));
    MemoryGrid params, filter;
    mm.ShowInGrid(&params, &filter);
    // Grid cells are addressed by column, then row. Row 0 is the header, so the 11 configuration
    // values take rows 1 to 11.
    EXPECT_EQ(params.RowCount(), 12);
    EXPECT_EQ(params.ColCount(), 2);
    EXPECT_EQ(params.FixedRows(), 1);
    EXPECT_EQ(params.FixedCols(), 1);
    EXPECT_EQ(params.Cell(0, 0), "Параметр");
    EXPECT_EQ(params.Cell(1, 0), "Значение");
    EXPECT_EQ(params.Cell(0, 8), "HardwareDelay");
    // Near 1234 neighbouring floats are about 0.00012 apart, so "1234,5677" and the original
    // 1234,5678 read back as the same float. The three decimals used for database rows would not.
    EXPECT_EQ(params.Cell(1, 8), "1234,5677"); // exact, so that an unedited cell changes nothing
    // Bases take rows 4 to 9 and response values rows 10 to 19, below the edges in rows 2 and 3.
    EXPECT_EQ(filter.RowCount(), 20);
    EXPECT_EQ(filter.Cell(1, 2), "80");  // lower edge first
    EXPECT_EQ(filter.Cell(1, 3), "120");
    EXPECT_EQ(filter.Cell(0, 19), "FilterRespA4");

    const float delay = mm.HardwareDelay.value;
    // The filter id comes from the third argument and not from a grid cell. The temporary choice
    // object lives until the end of the whole expression, so its raw pointer stays valid during
    // the call.
    EXPECT_TRUE(mm.ReadFromGrid(&params, &filter, std::make_unique<FixedChoice>("3").get()));
    EXPECT_EQ(mm.HardwareDelay.value, delay);
    EXPECT_EQ(mm.FilterResponse[0].value, 50.1234567f);

    filter.SetCell(1, 2, "1");  // the band edges are shown, never read back
    filter.SetCell(1, 4, "11"); // FilterP1Base
    params.SetCell(1, 1, "2");  // DriveMode
    EXPECT_TRUE(mm.ReadFromGrid(&params, &filter, std::make_unique<FixedChoice>("5").get()));
    EXPECT_EQ(mm.FilterMinFrequency.value, 80.0f);
    EXPECT_EQ(mm.FilterBases[0].value, 11);
    EXPECT_EQ(mm.DriveMode.value, 2);
    // Choosing another filter changes the id alone; edges and bases are not looked up again by
    // this call.
    EXPECT_EQ(mm.FilterId.value, 5);
}

TEST_F(ModuleRecordsTest, RefusedCellLeavesEveryValueAsItWas)
{
    struct Case {
        const char* what;
        bool filterGrid;
        int row;
        const char* text;
        const char* choice;
    } cases[] = {
        {"integer beyond 16 bits", false, 1, "65536", "3"},
        {"point instead of comma", false, 3, "2.5", "3"},
        {"letters", true, 9, "abc", "3"},
        {"no filter chosen", false, 1, "2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tMmConfiguredParams mm;
        ASSERT_TRUE(mm.ReadFromRecord(Row(JoinedRow(false))));
        MemoryGrid params, filter;
        mm.ShowInGrid(&params, &filter);
        // This edit would be valid alone. That 180 survives shows that values are taken over only
        // after all cells and the choice have been accepted.
        params.SetCell(1, 11, "999"); // MaxSensorFrequency: a good edit before the bad one
        (c.filterGrid ? filter : params).SetCell(1, c.row, c.text);
        // Discards whatever was recorded so far, so that the count below covers this one read.
        ScriptedDialogs().TakeShown();
        EXPECT_FALSE(mm.ReadFromGrid(&params, &filter, std::make_unique<FixedChoice>(c.choice).get()));
        EXPECT_EQ(mm.MaxSensorFrequency.value, 180.0f);
        EXPECT_EQ(mm.DriveMode.value, 1);
        EXPECT_EQ(mm.FilterId.value, 3);
        EXPECT_EQ(ScriptedDialogs().TakeShown().size(), 1u);
    }
}

TEST_F(ModuleRecordsTest, OldRecordOnlySuppliesFrequencyLimits)
{
    tOldMmConfiguredParams old;
    // Even an empty record is accepted, because the limits of 50 and 600 do not come from the row.
    EXPECT_TRUE(old.ReadFromRecord(TGridRecord()));
    EXPECT_EQ(old.MinSensorFrequency.value, 50.0f);
    EXPECT_EQ(old.MaxSensorFrequency.value, 600.0f);

    TGridContainer table;
    old.GetParamsTable(table);
    // The table still has a header and all 18 parameters; the two limits stand at indexes 10 and
    // 11.
    ASSERT_EQ(table.GetRecordsCount(), 19u);
    EXPECT_EQ(table.GetRecord(10).GetField(2), "50,000");
    EXPECT_EQ(table.GetRecord(11).GetField(2), "600,000");

    TDspParametersDescription description;
    TParametersStorage store(&description);
    old.WriteToStorage(&store);
    // An old record puts nothing into the device store, although its table is full.
    EXPECT_TRUE(store.GetNames().empty());

    MemoryGrid params, filter;
    params.SetCell(1, 1, "keep");
    old.ShowInGrid(&params, &filter);
    EXPECT_EQ(params.RowCount(), 5);
    EXPECT_EQ(params.Cell(1, 1), "keep");
    // Reading succeeds without a chosen filter and ignores the grid, where tMmConfiguredParams
    // would refuse.
    EXPECT_TRUE(old.ReadFromGrid(&params, &filter, std::make_unique<FixedChoice>("").get()));
    EXPECT_EQ(old.MaxSensorFrequency.value, 600.0f);
}
