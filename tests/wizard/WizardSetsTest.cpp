/*
 * Checks which analyser and configurator objects the two wizard sets provide for a board id and
 * firmware version, and how single check results combine into one verdict. Each test builds a
 * version record with MmDevice, constructs a set from it and identifies the object at a stage
 * index by dynamic_cast. A stage without an object yields null, whereas index 10 raises an
 * assertion failure.
 */
#include <gtest/gtest.h>

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/ExpandedMmConfiguredParams.h"
#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/OldMmConfiguredParams.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "WizardTestSupport.h"
#include "lib/Assert.h"

TEST(WizardSets, AnalysersPerBoard)
{
    const TMmWizardAnalyzersSet old(MmDevice(6130, 3, 1, 0));
    // A cast of a null pointer is null too, so these checks also catch a missing analyser.
    EXPECT_NE(dynamic_cast<TPeriodicSignalsOldMmAnalyzer*>(old.GetAnalyzer(3)), nullptr);
    EXPECT_NE(dynamic_cast<TPeriodicSignalsOldMmAnalyzer*>(old.GetAnalyzer(4)), nullptr);
    // Stages 3 and 4 have the same analyser type on this board, so only the addresses show that
    // each has an object of its own.
    EXPECT_NE(old.GetAnalyzer(3), old.GetAnalyzer(4));
    EXPECT_NE(dynamic_cast<TPhaseRegulatorAnalyzer*>(old.GetAnalyzer(8)), nullptr) << "disabled stages keep theirs";

    const TMmWizardAnalyzersSet current(MmDevice(6230, 4, 0, 8));
    EXPECT_NE(dynamic_cast<TSourceSignalsNewMmAnalyzer*>(current.GetAnalyzer(3)), nullptr);
    EXPECT_NE(dynamic_cast<TFilteredSignalsNewMmAnalyzer*>(current.GetAnalyzer(4)), nullptr);
    EXPECT_NE(dynamic_cast<TemperatureSignalAnalyzer*>(current.GetAnalyzer(5)), nullptr);
    EXPECT_NE(dynamic_cast<TAmplitudeRegulatorStaticAnalyzer*>(current.GetAnalyzer(6)), nullptr);
    EXPECT_NE(dynamic_cast<TAmpRegDynamicAnalyzer*>(current.GetAnalyzer(7)), nullptr);
    EXPECT_NE(dynamic_cast<TPhaseRegulatorAnalyzer*>(current.GetAnalyzer(8)), nullptr);
    for (unsigned stage : {0u, 1u, 2u, 9u})
        EXPECT_EQ(current.GetAnalyzer(stage), nullptr) << stage;
    EXPECT_THROW(current.GetAnalyzer(10), AssertionFailure);
    EXPECT_TRUE(current.AllChecksPassed()) << "nothing analysed, nothing failed";
}

TEST(WizardSets, MeasuringModuleRecordPerBoardAndDescription)
{
    // The two 6230 rows differ only in the patch number: 4.0.7 gives the plain record and 4.0.8
    // the expanded one.
    struct Case {
        tFunctionsVersions versions;
        const char* expected;
    } cases[] = {
        {MmDevice(6130, 3, 1, 0), "old"},
        {MmDevice(6230, 4, 0, 7), "plain"},    // description key 4
        {MmDevice(6230, 4, 0, 8), "expanded"}, // description key 5
        {MmDevice(7250, 5, 1, 0), "expanded"},
        {MmDevice(7250, 9, 9, 9), "plain"},    // unsupported firmware: key 0
    };
    for (const Case& c : cases) {
        const TMmWizardConfiguratorsDataSet set(c.versions);
        SCOPED_TRACE(std::to_string(c.versions.mmBoardId) + " " + c.expected);
        EXPECT_NE(dynamic_cast<tSensorData*>(set.GetConfigurator(0)), nullptr);
        EXPECT_NE(dynamic_cast<tPmConfiguredParams*>(set.GetConfigurator(1)), nullptr);
        IConfigurator* mm = set.GetConfigurator(2);
        // A cast to a base class also succeeds for a derived object, so the plain type is tried
        // last; otherwise a more specific record deriving from it would be reported as plain.
        const std::string kind = dynamic_cast<tOldMmConfiguredParams*>(mm)        ? "old"
                                 : dynamic_cast<tExpandedMmConfiguredParams*>(mm) ? "expanded"
                                 : dynamic_cast<tMmConfiguredParams*>(mm)         ? "plain"
                                                                                  : "none";
        EXPECT_EQ(kind, c.expected);
        EXPECT_EQ(set.GetConfigurator(3), nullptr);
        EXPECT_THROW(set.GetConfigurator(10), AssertionFailure);
    }
}

TEST(WizardSets, OneFailedCheckFailsTheRunEvenOnADisabledStage)
{
    // A limit for the mean only: the spread has none, so its check fails.
    auto failStaticRegulatorCheck = [](const TMmWizardAnalyzersSet& set) {
        // The mean of 5, 5, 5 is 5, inside 0 to 10, so the limit given here holds and the failure
        // comes from the spread alone.
        TCheckers onlyMean;
        onlyMean.AddChecker(0, TRangeChecker(0, 10));
        // The set is const, yet it hands out a pointer to a modifiable analyser, so what is done
        // here changes the set's later verdict.
        TAnalyzer* analyzer = set.GetAnalyzer(6);
        analyzer->SetCheckers(onlyMean);
        analyzer->SetSignals({{5, 5, 5}});
        analyzer->Analyze();
    };
    // Stage 6 is used on both boards, with firmware 3.1.8 for 6130 and 4.0.8 for 6230.
    for (std::uint16_t board : {6130, 6230}) {
        const TMmWizardAnalyzersSet set(MmDevice(board, board == 6130 ? 3 : 4, board == 6130 ? 1 : 0, 8));
        // Shows that the verdict was good beforehand, so the later false can only come from the
        // check made to fail.
        ASSERT_TRUE(set.AllChecksPassed());
        failStaticRegulatorCheck(set);
        EXPECT_FALSE(set.AllChecksPassed()) << board;
    }
}
