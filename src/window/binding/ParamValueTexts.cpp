/*
 * Turns stored raw words into the texts the window shows, with one entry function for the
 * processor-module map and one for the measuring-module map. Both look the parameter up, give an
 * empty text for an unknown name, read the raw value and, unless the flags forbid it, let a menu
 * or list name the value before formatting it by type. The number helpers try the binding's
 * display format first and drop to a default text when it is missing or refused. Refused formats
 * are remembered in one set that serves both maps.
 */
#include "window/binding/ParamValueTexts.h"

#include <cmath>
#include <set>

#include "device/Param.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "lib/IntegerFormat.h"
#include "lib/Journal.h"
#include "platform/FormatFloat.h"
#include "platform/StringTable.h"

namespace {

constexpr int kBadFormatText = 1190;

tRawValue RawOf(const TParametersStorage* store, const std::string& name)
{
    return store ? store->GetValue(name) : tRawValue();
}

// A refused format is journalled once per format text and name, not once per
// poll cycle. Main thread only, as the value texts are.
void ReportBadFormat(const std::string& name, const std::string& format)
{
    // Keyed by name and format together, so a different bad format for the same parameter is
    // journalled once more. The set has no lock and lives until the program ends.
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.emplace(name, format).second)
        WriteToLog(LoadStr(kBadFormatText) + " \"" + format + "\" (" + name + ")", LogError);
}

// `format` applied to the bits, or `fallback` when it is refused.
std::string IntegerText(const std::string& name, const std::string& format, std::uint32_t bits,
                        const std::string& fallback)
{
    // Having no format is not a refusal, so nothing is journalled here.
    if (format.empty())
        return fallback;
    if (std::optional<std::string> text = FormatIntegerPattern(format, bits))
        return *std::move(text);
    ReportBadFormat(name, format);
    return fallback;
}

std::string Characters(std::uint16_t word)
{
    // High byte first: 0x4142 gives "AB".
    return {static_cast<char>(word >> 8), static_cast<char>(word & 0xFF)};
}

std::string FloatText(const std::string& name, float x, const std::string& pattern, std::uint32_t access)
{
    // Infinities are caught here too and also show as "NaN".
    if (!std::isfinite(x))
        return "NaN";
    if (!pattern.empty()) {
        if (FloatPatternShowsNumber(pattern))
            return FormatFloat(pattern, x);
        ReportBadFormat(name, pattern);
    }
    // Fixed decimals would show 0.0004 as zero, so tiny and very large values take the exponent
    // form. Testing for 0 first keeps a true zero as "0.000".
    if (x != 0.0f && (x >= 10000000.0f || x <= -10000000.0f || (x > -0.001f && x < 0.001f)))
        return FormatFloat("0.0000e+00", x);
    return FormatFloat(access == ACCESS_WRITE ? FormatFloatMinDecimals(x) : "0.000", x);
}

// Item v of the list in the language, else v's number.
std::string MenuText(const TMenuStrings* menu, int language, std::uint16_t v)
{
    const std::vector<std::string>& items = MenuItems(menu, language);
    return v < items.size() ? items[v] : std::to_string(v);
}

bool HasLists(const TMenuStrings* menu) { return menu != nullptr && !menu->empty(); }

// "Sum1" to "Sum4": the number of the total, else 0.
char TotalDigit(const std::string& name)
{
    // Returns the digit's character, not its value, because the caller appends it to
    // "SumOverFlow".
    return name.size() == 4 && name.compare(0, 3, "Sum") == 0 && name[3] >= '1' && name[3] <= '4' ? name[3] : 0;
}

} // namespace

std::string PmParamValueToText(const TParametersDescription& description, const TParametersStorage* store,
                               const std::string& name, unsigned flags, const ValueService* binding, int language)
{
    const tParam* param = description.GetParamByName(name);
    if (param == nullptr)
        return {};
    const tRawValue raw = RawOf(store, name);
    float x = raw.AsFloat();
    if ((flags & kTextDisplay) != 0) {
        if (const char digit = TotalDigit(name)) {
            const float overflow = RawOf(store, std::string("SumOverFlow") + digit).AsFloat();
            // One overflow count is worth 10000000: Sum1 = 1234 with SumOverFlow1 = 2 gives
            // 20001234. If either part is not finite the sum becomes NAN, so half a total is not
            // shown as a number.
            x = std::isfinite(x) && std::isfinite(overflow) ? x + overflow * 10000000.0f : NAN;
        }
    }
    const std::uint16_t v16 = raw.AsUShort();
    const std::string number = std::to_string(param->type == PM_TYPE_INT32 ? raw.AsUInt() : v16);

    // The order decides: menu, then list, then adaptable menu. Whichever applies returns before
    // the type switch, so the display format has no say.
    if (binding != nullptr && (flags & kTextNumberOnly) == 0) {
        if (HasLists(binding->menu) && (flags & kTextSkipMenu) == 0)
            return MenuText(binding->menu, language, v16);
        if (HasLists(binding->list))
            return MenuText(binding->list, language, v16);
        if (binding->adaptableMenu != nullptr) {
            // The list is chosen by the current value of the assignment parameter. If that value
            // maps to no list, the text is empty, not the number.
            const unsigned key = RawOf(store, binding->adaptableMenu->GetParamName()).AsUInt();
            return binding->GetAdaptableItemText(key, language, v16);
        }
    }
    const std::string format = binding ? binding->format : std::string();
    switch (param->type) {
    case PM_TYPE_FLOAT:
        return FloatText(name, x, format, param->access);
    case PM_TYPE_INT32:
    case PM_TYPE_UINT16:
        return IntegerText(name, format, param->type == PM_TYPE_INT32 ? raw.AsUInt() : v16, number);
    case PM_TYPE_CHARS:
        return Characters(v16);
    default:
        return "-----";
    }
}

std::string MmParamValueToText(const TParametersDescription& description, const TParametersStorage* store,
                               const std::string& name, unsigned flags, const ValueService* binding, int language)
{
    const tParam* param = description.GetParamByName(name);
    if (param == nullptr)
        return {};
    const tRawValue raw = RawOf(store, name);
    std::uint32_t u = 0;
    std::int32_t s = 0;
    switch (param->type) {
    case DSP_TYPE_DOTTED:
    case DSP_TYPE_UINT32:
        u = raw.AsUInt();
        break;
    case DSP_TYPE_UINT8:
        u = raw.AsUInt() & 0xFF;
        break;
    case DSP_TYPE_UINT16:
        u = raw.AsUShort();
        break;
    case DSP_TYPE_INT16:
        s = raw.AsShort();
        break;
    case DSP_TYPE_INT32:
        s = raw.AsInt();
        break;
    default:
        break;
    }

    if (binding != nullptr && (flags & kTextNumberOnly) == 0) {
        // Signed and float parameters have u = 0, so their fallback is "0".
        for (const TMenuStrings* menu : {binding->menu, binding->list}) {
            // An empty menu passes the turn to the list, but the first one with content decides,
            // even when the value lies past its end.
            if (!HasLists(menu))
                continue;
            const std::vector<std::string>& items = MenuItems(menu, language);
            return raw.AsUShort() < items.size() ? items[raw.AsUShort()] : std::to_string(u);
        }
    }
    const std::string format = binding ? binding->format : std::string();
    switch (param->type) {
    case DSP_TYPE_FLOAT:
        return FloatText(name, raw.AsFloat(), format, param->access);
    case DSP_TYPE_DOTTED: {
        // Day, month and year since 2000, padded to two digits and never cut.
        const auto two = [](unsigned n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); };
        // The lowest byte is the day: 0x180C05 gives "05.12.2024".
        return two(u & 0xFF) + "." + two(u >> 8 & 0xFF) + ".20" + two(u >> 16 & 0xFF);
    }
    case DSP_TYPE_INT16:
    case DSP_TYPE_INT32:
        // The cast keeps the bit pattern for the formatter, while the fallback is made from the
        // signed value, so -5 stays "-5".
        return IntegerText(name, format, static_cast<std::uint32_t>(s), std::to_string(s));
    case DSP_TYPE_UINT8:
    case DSP_TYPE_UINT16:
    case DSP_TYPE_UINT32:
        return IntegerText(name, format, u, std::to_string(u));
    default:
        return "-----";
    }
}

std::string FormatFloatMinDecimals(float value)
{
    std::string pattern = "0.000";
    for (int decimals = 3; decimals <= 7; ++decimals, pattern += '0') {
        const double step = std::pow(10.0, -decimals);
        const double rounded = std::nearbyint(static_cast<double>(value) / step) * step;
        // Compared as floats, because the double product seldom equals the stored value exactly.
        // 0.1234f fails with 3 decimals (0.123) and passes with 4, giving "0.0000".
        if (static_cast<float>(rounded) == value)
            return pattern;
    }
    return pattern;
}

std::string ToStdString(int value)
{
    return std::to_string(value);
}
