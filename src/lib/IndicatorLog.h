#pragma once
// The indicator log: a second daily file, "IndicatorLogs/yyyy_mm_dd.txt" under
// the program folder, whose header and rows the indicator page writes. It is
// switched on and off by a menu item any number of times in one run.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/DateTime.h"

// Null while the log is closed.
extern std::FILE* IndicatorLogFile;

// Creates the folder and opens the day's file for appending into
// IndicatorLogFile (null when the file cannot be opened). When the folder cannot
// be made the system's error text is shown and IndicatorLogFile is left alone.
void OpenIndicatorLogFile();
void OpenIndicatorLogFile(const std::filesystem::path& programFolder, const DateTime& today);
void CloseIndicatorLogFile();
// How many times the file was opened in this run: a writer that saw fewer
// owes the file a header.
std::uint64_t IndicatorLogOpenings();
