/*
 * Checks a detector that takes samples one by one and reports sign changes with an interpolated
 * position, and the pairing that turns crossings of two signals into a phase difference. A
 * crossing is reported one sample after it happens, when a window of four samples is complete.
 * Both parts keep state between calls, so they are initialised first and the order of the calls
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/band_params_calculation.h"

namespace {

struct Crossing {
    std::uint16_t index;
    std::uint16_t direction;
    // Counted in samples from the start of the window, two before index, so the position is index
    // - 2 + offset. The zero lies between the second and third samples, which puts the offset
    // between 1 and 2.
    float offset;
    std::uint16_t reportedAt; // the sample that completed the window
};

// The history starts as zeros, so a nonzero first sample is itself a crossing at index 0, and the
// tests look at found[1] for the first real one. The detector's crossing is copied out at once
// because the next one reuses the same field.
std::vector<Crossing> Detect(const std::vector<std::int32_t>& samples)
{
    tFindZeroData detector;
    InitFindZeroData(&detector, 1.0f);
    std::vector<Crossing> found;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (FindZeroCrossing(samples[i], static_cast<std::uint16_t>(i), &detector))
            found.push_back({detector.crossing.index, detector.crossing.direction, detector.crossing.offset,
                             static_cast<std::uint16_t>(i)});
    return found;
}

TEST(ZeroCrossing, LinearRiseIsPlacedHalfWayBetweenTheSamples)
{
    // -5, -3, -1, 1, 3 at indices 9 to 13, negative before.
    const auto found = Detect({-9, -9, -9, -9, -9, -9, -9, -9, -7, -5, -3, -1, 1, 3, 5});
    ASSERT_EQ(found.size(), 2u); // the first sample crosses from the zero history
    EXPECT_EQ(found[1].index, 12);
    EXPECT_EQ(found[1].direction, 1);
    EXPECT_EQ(found[1].reportedAt, 13);
    EXPECT_FLOAT_EQ(found[1].offset, 1.5f);
    // The samples are -1 at index 11 and 1 at index 12, so the zero lies at 11.5 = 12 - 2 + 1.5.
    EXPECT_FLOAT_EQ(found[1].index - 2 + found[1].offset, 11.5f);
}

struct SequenceCase {
    const char* name;
    std::vector<std::int32_t> samples;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> crossings; // (index, direction)
};

// gtest finds this by argument-dependent lookup and prints the case name in messages instead of
// the raw bytes of the struct.
void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }

class ZeroCrossingSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(ZeroCrossingSequence, RegistersTheFirstSampleStrictlyPastZero)
{
    const auto found = Detect(GetParam().samples);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> got;
    for (const auto& c : found)
        got.emplace_back(c.index, c.direction);
    EXPECT_EQ(got, GetParam().crossings);
}

// Zero belongs to neither sign: in 5, 0, -3 the fall is registered at index 2, not at 1, and a run
// of zeros registers nothing. The names end up in the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZeroCrossingSequence,
    testing::Values(SequenceCase{"StartsPositiveThenTouchesZero", {5, 0, -3, -4}, {{0, 1}, {2, 0}}},
                    SequenceCase{"StartsNegativeThenZeroThenRise", {-1, -3, 0, 5, 6}, {{0, 0}, {3, 1}}},
                    // The rise at index 4 completes the fall's window and is lost.
                    SequenceCase{"SignChangeOnTheCompletingSampleIsLost", {1, 2, 2, -2, 2, 3, 4}, {{0, 1}, {3, 0}}},
                    SequenceCase{"StaysZero", {0, 0, 0, 0, 0}, {}},
                    SequenceCase{"NeverChangesSignAgain", {4, 5, 6, 7, 8}, {{0, 1}}}),
    [](const auto& info) { return info.param.name; });

TEST(ZeroCrossing, LargeSamplesDoNotOverflowTheCubic)
{
    // Linear through zero at 1.5; the cubic's sums exceed 32 bits here.
    const auto found = Detect({-1500000000, -1500000000, -1500000000, -500000000, 500000000, 1500000000, 1500000000});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].index, 4);
    EXPECT_FLOAT_EQ(found[1].offset, 1.5f);
}

TEST(ZeroCrossing, ExtremeSamplesOfOppositeSignInterpolateInsideTheWindow)
{
    // The two extremes differ by 2^32 - 1, which 32 bits cannot hold as a signed number, so the
    // interpolation has to work in a wider type.
    const auto found = Detect({INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_GT(found[1].offset, 1.0f);
    EXPECT_LT(found[1].offset, 2.0f);
}

TEST(ZeroCrossing, AnInterpolationOutsideTheBracketingSamplesFallsBackToTheStraightLine)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> samples; // the second crossing's window is the last four
        float offset;
    };
    // The straight line joins the two samples around zero: -5 and 5 give 1 + 5 / 10 = 1.5, -2 and
    // 8 give 1 + 2 / 10 = 1.2, -8 and 2 give 1 + 8 / 10 = 1.8.
    const Case cases[] = {
        // The cubic through these four runs its fixed-slope steps out to about 6.2.
        {"RiseFarBeyond", {-200, -200, -5, 5, 300}, 1.5f},
        {"FallFarBeyond", {200, 200, 5, -5, -300}, 1.5f},
        {"RiseFarBefore", {-300, -300, -2, 8, 300}, 1.2f},
        {"RiseFarBeyondUneven", {-200, -200, -8, 2, 300}, 1.8f},
        // A smooth window keeps the cubic's value, off the straight line's 1.75.
        {"SmoothRiseKeepsTheCubic", {-9, -9, -3, 1, 5}, 1.7290862f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Detect(c.samples);
        ASSERT_EQ(found.size(), 2u);
        EXPECT_GE(found[1].offset, 1.0f);
        EXPECT_LE(found[1].offset, 2.0f);
        EXPECT_FLOAT_EQ(found[1].offset, c.offset);
    }
}

// Takes the index first, while tZeroPoint itself begins with the offset.
tZeroPoint Point(std::uint16_t index, std::uint16_t direction, float offset = 0.0f)
{
    return tZeroPoint{offset, index, direction};
}

TEST(PhasePairing, SameDirectionModeWaitsForMatchingDirections)
{
    tPhaseCalcData pairing;
    const tPhaseCalcConfig config{0, 1, kPairSameDirection, 7};
    InitPhaseCalc(&pairing, &config);
    EXPECT_EQ(pairing.records[1].word, 7u);

    const tZeroPoint rising = Point(10, 1), falling = Point(12, 0), laterFalling = Point(30, 0);
    EXPECT_FALSE(CalcPhaseDifference(&pairing, &rising, &falling, 0));
    EXPECT_FALSE(CalcPhaseDifference(&pairing, &rising, &falling, 1)); // both seen, directions differ
    EXPECT_TRUE(pairing.firstSeen && pairing.secondSeen);
    // The unmatched pair leaves both sides marked as seen, so one new crossing is enough. The fall
    // at 30 replaces the rise at 10, matches the fall at 12, and gives 30 - 12 = 18. Success
    // clears both marks.
    EXPECT_TRUE(CalcPhaseDifference(&pairing, &laterFalling, &falling, 0));
    EXPECT_FLOAT_EQ(pairing.records[0].value, 18.0f);
    EXPECT_FALSE(pairing.firstSeen || pairing.secondSeen);
}

TEST(PhasePairing, ModesDecideByDirection)
{
    struct Case {
        std::uint8_t mode;
        std::uint16_t aDirection, bDirection;
        bool pairs;
    };
    // Mode 0 accepts both combinations tried, mode 1 wants equal directions and mode 2 opposite
    // ones.
    for (const Case c : {Case{0, 1, 0, true}, Case{0, 1, 1, true}, Case{1, 1, 1, true}, Case{1, 0, 1, false},
                         Case{2, 0, 1, true}, Case{2, 1, 1, false}}) {
        tPhaseCalcData pairing;
        const tPhaseCalcConfig config{0, 1, c.mode, 0};
        InitPhaseCalc(&pairing, &config);
        const tZeroPoint a = Point(5, c.aDirection), b = Point(4, c.bDirection);
        // The first call delivers one side, so the pairing decision falls in the second.
        CalcPhaseDifference(&pairing, &a, &b, 0);
        EXPECT_EQ(CalcPhaseDifference(&pairing, &a, &b, 1), c.pairs) << int(c.mode);
    }
}

TEST(PhasePairing, IndexDifferenceWrapsAt16Bits)
{
    tPhaseCalcData pairing;
    const tPhaseCalcConfig config{0, 1, kPairAnyDirections, 0};
    InitPhaseCalc(&pairing, &config);
    // 2 - 65535 is 3 modulo 65536, as if the first index had passed the wrap. The equal offsets
    // cancel out.
    const tZeroPoint a = Point(2, 1, 0.25f), b = Point(65535, 1, 0.25f);
    CalcPhaseDifference(&pairing, &a, &b, 0);
    ASSERT_TRUE(CalcPhaseDifference(&pairing, &a, &b, 1));
    EXPECT_FLOAT_EQ(pairing.records[0].value, 3.0f);
}

TEST(PhasePairing, UnknownModeAndNullPointersAreProgrammingErrors)
{
    tPhaseCalcData pairing;
    // Mode 9 is accepted by InitPhaseCalc and by the first call. It is noticed when both crossings
    // are present and the mode has to decide, so the second call is the one that throws.
    const tPhaseCalcConfig config{0, 1, 9, 0};
    InitPhaseCalc(&pairing, &config);
    const tZeroPoint a = Point(1, 1);
    CalcPhaseDifference(&pairing, &a, &a, 0);
    try {
        CalcPhaseDifference(&pairing, &a, &a, 1);
        FAIL();
    } catch (const AnalyserAssertion& e) {
        EXPECT_EQ(e.Expression(), "false");
        EXPECT_EQ(e.File(), "band_params_calculation");
        EXPECT_EQ(e.Line(), 208);
    }
    EXPECT_THROW(InitFindZeroData(nullptr, 1.0f), AnalyserAssertion);
    EXPECT_THROW(InitPhaseCalc(&pairing, nullptr), AnalyserAssertion);
}

} // namespace
