#pragma once
// Summary statistics of a sequence of doubles, with the sample standard
// deviation (divisor n - 1) that the wizard's checks are written against.
#include <cstdint>
#include <vector>

struct tSignalStatistics {
    std::uint32_t count = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double mean = 0.0;
    double standardDeviation = 0.0;
};

tSignalStatistics CalculateStatistics(const std::vector<double>& values);

// The statistics of a signal that could not be analysed (a sample that is not
// a finite number): every value is not a number, so every check says "NAN".
tSignalStatistics NotANumberStatistics();
