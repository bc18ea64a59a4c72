#pragma once
// The signal charts' files: one line per point index, the Y value of each
// series joined by ';' (an empty field where a series has no such point), no
// header and no X values. Written atomically in Windows-1251 with CR LF.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/FileWriteResult.h"

using ChartSeriesValues = std::vector<std::vector<double>>; // Y values per series

// The framework's float text, with more digits only where 15 would not read
// back as the same value, so that saving and loading keeps every sample.
std::string ChartValueText(double value);

std::string ChartFileText(const ChartSeriesValues& series);
FileWriteResult SaveChartFile(const std::filesystem::path& file, const ChartSeriesValues& series);

// `seriesCount` series: the fields of a line go to series 0, 1, ... and any
// beyond the last series go to the last one. A field that is no number adds no
// point, so that series' later points move up. A last line without a line end
// is kept.
ChartSeriesValues ParseChartText(std::string_view text, std::size_t seriesCount);
std::optional<ChartSeriesValues> LoadChartFile(const std::filesystem::path& file, std::size_t seriesCount);
