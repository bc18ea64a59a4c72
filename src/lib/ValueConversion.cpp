/*
 * Turns typed text into a 16-bit, 32-bit or float value and checks it against a range. The two
 * public functions share the message texts but refuse differently: one shows a message box,
 * restores the previous value and returns a code, the other throws and leaves the restoring to its
 * caller. In both, the value is written through an untyped pointer, so the kind letter must match
 * the variable it points to.
 */
#include "lib/ValueConversion.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "platform/DialogService.h"
#include "platform/FormatFloat.h"
#include "platform/StringTable.h"

namespace {
constexpr int kProgramTitleText = 50;
constexpr int kNotNumberText = 149;  // "Недопустимое значение: "
constexpr int kOutOfRangeText = 150; // " выходит за пределы допустимых значений: "

void ShowRefusal(const std::string& message)
{
    Dialogs().MessageBox(message, LoadStr(kProgramTitleText), MB_OK);
}

std::string NotNumberMessage(const std::string& text)
{
    return LoadStr(kNotNumberText) + text;
}

template <class Bound>
std::string OutOfRangeMessage(const std::string& text, const Bound& min, const Bound& max)
{
    return text + LoadStr(kOutOfRangeText) + min + ".." + max;
}

// A 32-bit float of a double; values beyond the float range become infinities
// (and so fall out of every range) instead of an undefined conversion.
float ToFloat(double value)
{
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(value);
}

template <class T>
int CheckInteger(std::string& text, int marker, float min, float max, void* value, const void* previous)
{
    const std::string copy = text;
    // With kind 'w', "131071" is cut to its low 16 bits, 65535, which equals the marker and is
    // refused as not a number.
    const T converted = static_cast<T>(StrToIntDef(copy, marker)); // the kind's width: low bits kept
    T restored;
    // The previous value is copied out before anything is written, so `previous` and `value` may
    // point to the same variable.
    std::memcpy(&restored, previous, sizeof restored);
    auto refuse = [&](const std::string& message, int result) {
        ShowRefusal(message);
        std::memcpy(value, &restored, sizeof restored);
        text = std::to_string(restored);
        return result;
    };
    if (converted == static_cast<T>(marker))
        return refuse(NotNumberMessage(copy), 1);
    // The bounds themselves are accepted: for 0 to 100, "100" passes and "101" returns 2.
    if (converted < min || converted > max)
        return refuse(OutOfRangeMessage(copy, FloatToStr(min), FloatToStr(max)), 2);
    std::memcpy(value, &converted, sizeof converted);
    return 0;
}

int CheckFloat(const std::string& text, float min, float max, void* value, const void* previous)
{
    // The separator is changed in a copy, so the caller's text stays as typed even after a
    // refusal.
    std::string copy = text;
    NormalizeDecimalSeparator(copy);
    auto refuse = [&](const std::string& message, int result) {
        ShowRefusal(message);
        std::memcpy(value, previous, sizeof(float));
        return result;
    };
    double number = 0;
    if (!TryStrToFloat(copy, number))
        return refuse(NotNumberMessage(copy), 1);
    const float converted = ToFloat(number);
    // The finite test also stops a NaN, which would slip through both comparisons because each is
    // false for it.
    if (!std::isfinite(converted) || converted < min || converted > max) // no bounds let an infinity in
        return refuse(OutOfRangeMessage(copy, FloatToStr(min), FloatToStr(max)), 2);
    std::memcpy(value, &converted, sizeof converted);
    return 0;
}
} // namespace

int StrToValueChecked(std::string& text, char kind, float min, float max, void* value, const void* previous)
{
    switch (kind) {
    case 'w':
        return CheckInteger<unsigned short>(text, 65535, min, max, value, previous);
    case 's':
        return CheckInteger<short>(text, 32767, min, max, value, previous);
    case 'i':
        return CheckInteger<int>(text, INT_MAX, min, max, value, previous);
    case 'f':
        return CheckFloat(text, min, max, value, previous);
    default:
        return 0;
    }
}

void StrToValueOrThrow(std::string& text, char kind, const int& min, const int& max, void* value)
{
    const std::string bounds[2] = {std::to_string(min), std::to_string(max)};
    if (kind == 'i') {
        const std::string copy = text;
        // INT_MAX doubles as the failure mark, so a typed "2147483647" is reported as not a number
        // whatever `max` is.
        const int converted = StrToIntDef(copy, INT_MAX);
        if (converted == INT_MAX)
            throw Exception(NotNumberMessage(copy));
        if (min > converted || max < converted)
            throw Exception(OutOfRangeMessage(copy, bounds[0], bounds[1]));
        std::memcpy(value, &converted, sizeof converted);
    } else if (kind == 'f') {
        // Done in the caller's text before parsing, so the separator is changed there even when
        // the number is then refused.
        NormalizeDecimalSeparator(text);
        double number = 0;
        if (!TryStrToFloat(text, number))
            throw Exception(NotNumberMessage(text));
        const float converted = ToFloat(number);
        // The typed number is judged, not its float: 100000001 is past 100000000
        // even though both round to the same float.
        if (!std::isfinite(converted) || min > number || max < number)
            throw Exception(OutOfRangeMessage(text, bounds[0], bounds[1]));
        std::memcpy(value, &converted, sizeof converted);
    }
}
