#include "MeasureModuleWizard/band_params_calculation.h"

#include "MeasureModuleWizard/AnalyserAssert.h"

namespace {
constexpr const char* kSource = "band_params_calculation";

void Require(const void* pointer, const char* expression, int line)
{
    if (pointer == nullptr)
        FailAnalyserAssertion(expression, kSource, line);
}

// The module's constant for one sixth, kept as it is written there.
constexpr double kOneSixth = 0.16666667;
} // namespace

void InitZeroPoint(tZeroPoint* zp)
{
    Require(zp, "zp", 13);
    zp->offset = 0.0f;
    zp->index = 0;
    zp->direction = 0;
}

void InitFindZeroData(tFindZeroData* fz_data, float factor)
{
    Require(fz_data, "fz_data", 22);
    for (auto& s : fz_data->history)
        s = 0;
    fz_data->pending = 0;
    InitZeroPoint(&fz_data->crossing);
    InitZeroPoint(&fz_data->lastCrossing);
    for (auto& w : fz_data->window)
        w = 0;
    fz_data->factor = factor;
}

bool DetectZeroCrossing(std::int32_t sample, tFindZeroData* fz_data, std::uint16_t index)
{
    Require(fz_data, "fz_data", 32);
    std::int32_t* s = fz_data->history;
    bool complete = false;
    if (fz_data->pending) {
        // The sample that completes a window is not tested itself.
        fz_data->pending = 0;
        fz_data->window[0] = s[0];
        fz_data->window[1] = s[1];
        fz_data->window[2] = s[2];
        fz_data->window[3] = sample;
        complete = true;
    } else if (s[2] <= 0 && sample > 0) {
        fz_data->crossing.direction = 1;
        fz_data->crossing.index = index;
        fz_data->pending = 1;
    } else if (s[2] >= 0 && sample < 0) {
        fz_data->crossing.direction = 0;
        fz_data->crossing.index = index;
        fz_data->pending = 1;
    }
    s[0] = s[1];
    s[1] = s[2];
    s[2] = sample;
    return complete;
}

void InterpolateZeroCrossing(tFindZeroData* fz_data)
{
    Require(fz_data, "fz_data", 72);
    // The sums are formed in 64 bits: the module's 32-bit sums overflow for
    // samples beyond about 5e7 counts, and below that both agree exactly.
    const std::int64_t w0 = fz_data->window[0];
    const std::int64_t w1 = fz_data->window[1];
    const std::int64_t w2 = fz_data->window[2];
    const std::int64_t w3 = fz_data->window[3];

    const float c0 = static_cast<float>(w0);
    const float c1 = static_cast<float>(static_cast<double>((2 * w1) * 9 - 9 * w2 - 11 * w0 + 2 * w3) * kOneSixth);
    const float c2 = static_cast<float>(static_cast<double>(4 * w2 + 2 * w0 - w3 - 5 * w1) * 0.5);
    const float c3 = static_cast<float>(static_cast<double>(3 * w1 - 3 * w2 - w0 + w3) * kOneSixth);
    // The slope between the samples on either side of zero; a detected
    // crossing always has w1 <= 0 < w2 or w2 < 0 <= w1, so it is never zero.
    const float d = static_cast<float>(w2 - w1);
    if (d == 0.0f)
        FailAnalyserAssertion("z1", kSource, 84);

    const float linear = static_cast<float>(1.0 - static_cast<double>(w1) / static_cast<double>(d));
    float t = linear;
    // Newton steps with the fixed slope d, as the module does them.
    for (std::uint16_t step = 0; step < 3; ++step) {
        const float p = static_cast<float>(((static_cast<double>(t) * c3 + c2) * t + c1) * t + c0);
        t = static_cast<float>(static_cast<double>(t) - static_cast<double>(p) / static_cast<double>(d));
    }
    // On a noisy window the cubic need not cross zero between w1 and w2, and
    // the fixed-slope steps can then run far away (t = -161 has been seen).
    // The crossing lies between those two samples, so keep the straight line
    // through them there.
    if (!(t >= 1.0f && t <= 2.0f))
        t = linear;
    fz_data->crossing.offset = t;
}

bool FindZeroCrossing(std::int32_t sample, std::uint16_t index, tFindZeroData* fz_data)
{
    Require(fz_data, "fz_data", 116);
    if (!DetectZeroCrossing(sample, fz_data, index))
        return false;
    InterpolateZeroCrossing(fz_data);
    fz_data->lastCrossing = fz_data->crossing;
    return true;
}

void InitPhaseCalc(tPhaseCalcData* ph_calc_data, const tPhaseCalcConfig* config)
{
    Require(ph_calc_data, "ph_calc_data", 141);
    Require(config, "config", 142);
    ph_calc_data->firstChannel = config->firstChannel;
    ph_calc_data->secondChannel = config->secondChannel;
    ph_calc_data->mode = config->mode;
    ph_calc_data->word = config->word;
    ph_calc_data->firstSeen = 0;
    ph_calc_data->secondSeen = 0;
    for (auto& r : ph_calc_data->records)
        r = tPhaseValueRecord{0.0f, config->word};
}

bool CalcPhaseDifference(tPhaseCalcData* calc_data, const tZeroPoint* a, const tZeroPoint* b, std::uint32_t channel)
{
    Require(calc_data, "calc_data", 163);
    Require(a, "a", 164);
    Require(b, "b", 165);
    calc_data->firstSeen = calc_data->firstSeen || channel == 0;
    calc_data->secondSeen = calc_data->secondSeen || channel == 1;
    if (!calc_data->firstSeen || !calc_data->secondSeen)
        return false;

    bool pair = false;
    switch (calc_data->mode) {
    case kPairAnyDirections: pair = true; break;
    case kPairSameDirection: pair = a->direction == b->direction; break;
    case kPairOppositeDirections: pair = a->direction != b->direction; break;
    default: FailAnalyserAssertion("false", kSource, 208);
    }
    if (!pair)
        return false;

    const auto indexDifference = static_cast<std::int16_t>(static_cast<std::uint16_t>(a->index - b->index));
    const float offsetDifference = a->offset - b->offset;
    calc_data->records[0].value = static_cast<float>(indexDifference) + offsetDifference;
    calc_data->firstSeen = 0;
    calc_data->secondSeen = 0;
    return true;
}
