#pragma once
// Zero crossings of integer sample streams, placed between samples by a cubic
// through four samples, and the pairing of crossings of two channels into time
// differences. Kept in the plain C style of the measuring module's own signal
// code, so that the numbers come out the way the module computes them.
#include <cstdint>

struct tZeroPoint {
    float offset;        // position in samples from the first sample of the window
    std::uint16_t index; // first sample past zero
    std::uint16_t direction; // 1 rising, 0 falling
};

struct tFindZeroData {
    std::int32_t history[3]; // the last three samples fed, oldest first
    std::uint8_t pending;    // a crossing waits for the sample that completes its window
    tZeroPoint crossing;     // the crossing in progress
    tZeroPoint lastCrossing; // copy of the crossing once interpolated
    std::int32_t window[4];
    float factor; // kept for the module's layout; the detector does not use it
};

enum : std::uint8_t { kPairAnyDirections = 0, kPairSameDirection = 1, kPairOppositeDirections = 2 };

struct tPhaseCalcConfig {
    std::uint16_t firstChannel;
    std::uint16_t secondChannel;
    std::uint8_t mode;
    std::uint32_t word;
};

struct tPhaseValueRecord {
    float value;
    std::uint32_t word;
};

struct tPhaseCalcData {
    std::uint16_t firstChannel;
    std::uint16_t secondChannel;
    std::uint8_t mode;
    std::uint32_t word;
    std::uint8_t firstSeen;
    std::uint8_t secondSeen;
    tPhaseValueRecord records[2]; // records[0].value receives each difference
};

void InitZeroPoint(tZeroPoint* zp);
void InitFindZeroData(tFindZeroData* fz_data, float factor);

// True when the sample completed the window of a crossing; the crossing in
// progress then holds it, interpolated.
bool FindZeroCrossing(std::int32_t sample, std::uint16_t index, tFindZeroData* fz_data);
bool DetectZeroCrossing(std::int32_t sample, tFindZeroData* fz_data, std::uint16_t index);
void InterpolateZeroCrossing(tFindZeroData* fz_data);

void InitPhaseCalc(tPhaseCalcData* ph_calc_data, const tPhaseCalcConfig* config);
// Channel 0 means crossing a advanced, 1 that b did. True when a pair was made;
// the difference a - b in samples is then in records[0].value.
bool CalcPhaseDifference(tPhaseCalcData* calc_data, const tZeroPoint* a, const tZeroPoint* b,
                         std::uint32_t channel);
