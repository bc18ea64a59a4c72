#pragma once
// The lines of the indicator log: 21 columns, each followed by a tab, the line
// ended by CR LF, in Windows-1251. A header leads the first row after each
// switching-on.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "device/ParametersStorage.h"
#include "lib/FileWriteResult.h"
#include "window/model/ParamText.h"
#include "platform/DateTime.h"

constexpr std::size_t kIndicatorLogColumns = 21;

// Whether a parameter was read in the poll cycle a line is written for; none: all were.
using ParamReadFn = std::function<bool(const std::string& name)>;

// UTF-8 lines, each ending in "\t\r\n". A column whose parameter was not
// read gets the poll list's "-----", never the last value stored.
std::string IndicatorLogHeader(const ParamTextFn& text);
std::string IndicatorLogRow(const ParamTextFn& text, const DateTime& now, const ParamReadFn& read = {});

// Writes the whole line, converted to Windows-1251 (characters it lacks become
// '?'), and flushes it. Only a line whose every byte reached the file counts.
FileWriteResult WriteIndicatorLogLine(std::FILE* file, std::string_view utf8Line);

class TIndicatorLog {
public:
    // The log was just switched on: the next row is led by a header.
    void MarkOpened() { headerPending_ = true; }
    bool HeaderPending() const { return headerPending_; }

    // Header first when one is pending (it stays pending until written), then
    // the row. A failure names the reason; the caller switches the log off.
    FileWriteResult WriteRow(std::FILE* file, const ParamTextFn& text, const DateTime& now,
                             const ParamReadFn& read = {});

private:
    bool headerPending_ = false;
};
