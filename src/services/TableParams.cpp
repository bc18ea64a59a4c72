/*
 * Collects runs of consecutive parameters from the register map and converts typed cell texts,
 * reporting failures by exception.
 */
#include "services/TableParams.h"

#include <algorithm>
#include <cctype>

#include "lib/Exception.h"
#include "lib/ValueConversion.h"

std::vector<const tParam*> WalkParams(const TParametersDescription& map, const std::string& first, unsigned n,
                                      const std::string& function)
{
    std::vector<const tParam*> params;
    // Empty slots and section headers are passed over without counting, so a run may cross a
    // section border.
    for (tParamIterator it = map.Find(first); params.size() < n && !it.IsEnd(); it.Next())
        if (const tParam* p = it.GetParam(); p != nullptr && !IsSectionHeaderType(p->type))
            params.push_back(p);
    if (params.size() < n)
        throw Exception("Parameter is not determined! Function " + function);
    return params;
}

float CellValue(std::string text, int min, int max, bool emptyIsZero)
{
    // This zero skips the range check, so it is returned even when `min` is above 0.
    if (emptyIsZero && text.empty())
        return 0.0f;
    float value = 0.0f;
    StrToValueOrThrow(text, 'f', min, max, &value);
    return value;
}

bool IsNanText(const std::string& text)
{
    std::string lower = text;
    // The unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "nan";
}
