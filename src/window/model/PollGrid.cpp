#include "window/model/PollGrid.h"

#include <cmath>
#include <limits>

#include "platform/FormatFloat.h"

std::optional<float> CurvePointValue(const std::string& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value) || !std::isfinite(value))
        return std::nullopt;
    // The value is kept in single precision, as the curves draw it; a number
    // beyond that range is no point either.
    if (std::abs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

std::size_t LoadedHeaderRow(const GridRows& rows)
{
    for (std::size_t row = rows.size() >= 2 ? rows.size() - 2 : 0; row >= 1; --row) {
        const std::string& time = rows[row].empty() ? std::string() : rows[row][0];
        if (!time.empty() && !(time[0] >= '0' && time[0] <= '9'))
            return row;
    }
    return 0;
}

int CurveStartRow(const std::function<std::string(int row)>& cell, const std::string& name, int lastDataRow)
{
    for (int row = lastDataRow; row >= 0; --row)
        if (cell(row) == name)
            return row + 1;
    return 0;
}
