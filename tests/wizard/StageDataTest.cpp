/*
 * Checks the store that keeps signals by stage number and the texts shown for the sensor's test
 * conditions. Signals are added one at a time and read back as a copy in the order they were
 * added. A stage that runs again must be cleared first, then filled, and the other stages keep
 * what they hold.
 */
#include <gtest/gtest.h>

#include "MeasureModuleWizard/SensorTestConditions.h"
#include "MeasureModuleWizard/StagesSignalsRepository.h"

namespace {
NamedSignal Signal(const char* name, std::vector<double> samples)
{
    NamedSignal signal(name);
    signal.samples = std::move(samples);
    return signal;
}

// Reduces signals to their names, so one comparison checks both their number and their order.
std::vector<std::string> Names(const std::vector<NamedSignal>& signals)
{
    std::vector<std::string> names;
    for (const NamedSignal& s : signals)
        names.push_back(s.name);
    return names;
}
} // namespace

TEST(StagesSignalsRepository, KeepsTheLastRunOfEachStageInItsPlace)
{
    StagesSignalsRepository repository;
    EXPECT_TRUE(repository.GetStageSignals(3).empty());
    repository.ClearStageSignals(3); // no entry: nothing happens
    repository.AddStageSignal(3, Signal("SourceSignalX", {1, 2}));
    repository.AddStageSignal(3, Signal("SourceSignalY", {3}));
    repository.AddStageSignal(5, Signal("Temperature", {20}));

    // A stage run again: cleared, then its new signals, before the later stages.
    repository.ClearStageSignals(3);
    // The first run's samples 1 and 2 must not survive: after the clear, SourceSignalX holds 7
    // alone.
    repository.AddStageSignal(3, Signal("SourceSignalX", {7}));
    repository.AddStageSignal(3, Signal("SourceSignalY", {8}));
    auto signals = repository.GetStageSignals(3);
    EXPECT_EQ(Names(signals), (std::vector<std::string>{"SourceSignalX", "SourceSignalY"}));
    EXPECT_EQ(signals[0].samples, (std::vector<double>{7}));

    signals[0].samples.push_back(99); // a copy: the store does not change
    EXPECT_EQ(repository.GetStageSignals(3)[0].samples.size(), 1u);
    EXPECT_EQ(Names(repository.GetStageSignals(5)), (std::vector<std::string>{"Temperature"}));
}

TEST(SensorTestConditions, CaptionsAndTexts)
{
    EXPECT_EQ(GetConditionName(kConditionFilledWithWater), "Заполнен:");
    EXPECT_EQ(GetConditionName(kConditionEngineerMode), "Режим:");
    EXPECT_EQ(ConditionToText(1, true), "Водой");
    EXPECT_EQ(ConditionToText(1, false), "Воздухом");
    EXPECT_EQ(ConditionToText(2, true), "Инженерный");
    EXPECT_EQ(ConditionToText(2, false), "Базовый");
    // Only 1 and 2 name a condition. The value 3, which combines them, gives an empty text and not
    // both captions.
    for (std::uint8_t code : {0, 3}) {
        EXPECT_EQ(GetConditionName(code), "");
        EXPECT_EQ(ConditionToText(code, true), "");
    }
}
