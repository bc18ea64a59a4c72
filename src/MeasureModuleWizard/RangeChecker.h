#pragma once
// A closed range of limits, the verdict of one check, and the two texts the
// checks tables and reports print.
#include <cstdint>
#include <string>

using TCheckResult = std::uint8_t;

enum : TCheckResult {
    kCheckUndefined = 0, // no verdict yet, or an id the list does not hold
    kCheckOk = 1,
    kCheckBelow = 2,
    kCheckAbove = 3,
    kCheckNotANumber = 4,
};

class IChecker {
public:
    virtual ~IChecker() = default;
    virtual bool IsInRange(double value) const = 0;
    virtual TCheckResult Check(double value) const = 0;
};

// Both limits belong to the range. The limits are not compared with each
// other: a lower limit above the upper one is kept, and then nothing passes.
class TRangeChecker : public IChecker {
public:
    TRangeChecker(double lowerLimit = 0.0, double upperLimit = 0.0) : lower_(lowerLimit), upper_(upperLimit) {}

    bool IsInRange(double value) const override;
    TCheckResult Check(double value) const override;

    double LowerLimit() const { return lower_; }
    double UpperLimit() const { return upper_; }

private:
    double lower_;
    double upper_;
};

std::string CheckResultToText(TCheckResult result);
// "[low..high]", each limit with the mask "0.00" and the locale's separator.
std::string RangeToText(const TRangeChecker& range);
