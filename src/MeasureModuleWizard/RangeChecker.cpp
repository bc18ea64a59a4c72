/*
 * Compares a value with two inclusive limits and words the verdict and the limits for display.
 */
#include "MeasureModuleWizard/RangeChecker.h"

#include <cmath>

#include "platform/FormatFloat.h"

bool TRangeChecker::IsInRange(double value) const { return lower_ <= value && value <= upper_; }

TCheckResult TRangeChecker::Check(double value) const
{
    // Tested first because every ordered comparison with NaN is false: without this a NaN would
    // fall through to kCheckAbove. IsInRange rejects it by the same property.
    if (std::isnan(value))
        return kCheckNotANumber;
    if (value < lower_)
        return kCheckBelow;
    if (value <= upper_)
        return kCheckOk;
    return kCheckAbove;
}

std::string CheckResultToText(TCheckResult result)
{
    switch (result) {
    case kCheckOk: return "Ок";
    case kCheckBelow: return "Мало";
    case kCheckAbove: return "Велико";
    case kCheckNotANumber: return "NAN";
    default: return "Неопределено";
    }
}

std::string RangeToText(const TRangeChecker& range)
{
    std::string text = "[";
    text += FormatFloat("0.00", range.LowerLimit());
    text += "..";
    text += FormatFloat("0.00", range.UpperLimit());
    text += "]";
    return text;
}
