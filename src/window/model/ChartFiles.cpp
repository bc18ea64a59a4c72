/*
 * Turns chart series into ';'-separated text and back, and moves that text to and from disk.
 * Saving builds the whole text in memory before the atomic write and turns an exception into a
 * failed result. Loading reads the file, then sorts fields into series by their position in the
 * line, so the place between separators is all that ties a value to its series.
 */
#include "window/model/ChartFiles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "lib/TableFileText.h"
#include "platform/AtomicFile.h"
#include "platform/FormatFloat.h"

std::string ChartValueText(double value)
{
    std::string text = FloatToStr(value);
    double back = 0;
    // NaN never equals itself, so without the finite test it would fall through to the
    // seventeen-digit path; infinities leave here too.
    if (!std::isfinite(value) || (TryStrToFloat(text, back) && back == value))
        return text;
    // Seventeen digits read back exactly; to_chars writes '.' whatever locale
    // the window's toolkit has set.
    char exact[40];
    // to_chars writes no terminating zero, so the returned end pointer sets the length.
    text.assign(exact, std::to_chars(exact, exact + sizeof exact, value, std::chars_format::general, 17).ptr);
    std::replace(text.begin(), text.end(), '.', DecimalSeparator());
    return text;
}

std::string ChartFileText(const ChartSeriesValues& series)
{
    std::size_t points = 0;
    for (const auto& values : series)
        points = std::max(points, values.size());
    std::string text;
    for (std::size_t p = 0; p < points; ++p) {
        for (std::size_t s = 0; s < series.size(); ++s) {
            if (s != 0)
                text += ';';
            // A shorter series still gets its separator, so later series keep their column: {1, 2}
            // and {5} give "1;5" and "2;".
            if (p < series[s].size())
                text += ChartValueText(series[s][p]);
        }
        text += "\r\n";
    }
    return text;
}

FileWriteResult SaveChartFile(const std::filesystem::path& file, const ChartSeriesValues& series)
{
    try {
        WriteFileAtomically(file, ChartFileText(series)); // digits, signs and separators only: ASCII
        return {};
    } catch (const std::exception& error) {
        return FileWriteResult::Failed(error.what());
    }
}

ChartSeriesValues ParseChartText(std::string_view text, std::size_t seriesCount)
{
    ChartSeriesValues series(seriesCount);
    if (seriesCount == 0)
        return series;
    std::size_t column = 0;
    std::string field;
    bool pending = false;
    const auto take = [&] {
        double value = 0;
        if (TryStrToFloat(field, value))
            series[column].push_back(value);
        field.clear();
        pending = false;
    };
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == ';') {
            take();
            // Stops at the last series, which keeps the index valid: with two series, "1;2;3" puts
            // 1 in series 0, then 2 and 3 in series 1.
            column = std::min(column + 1, seriesCount - 1);
        } else if (c == '\n') {
            take();
            column = 0;
        } else {
            field += c;
            pending = true;
        }
    }
    if (pending)
        take();
    return series;
}

std::optional<ChartSeriesValues> LoadChartFile(const std::filesystem::path& file, std::size_t seriesCount)
{
    const std::optional<std::string> text = ReadTableFileText(file);
    if (!text)
        return std::nullopt;
    return ParseChartText(*text, seriesCount);
}
