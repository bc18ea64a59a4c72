/*
 * Builds the tab-separated lines of the indicator log and writes them to an open file. One column
 * table drives both the header and the data rows, which keeps titles and values aligned. The log
 * object holds back rows until its header has been written, and each line is converted to
 * Windows-1251 and flushed on its own, so a failure is reported for the line it hit.
 */
#include "window/model/IndicatorLogLines.h"

#include <cerrno>
#include <cstring>

#include "platform/Codepage.h"
#include "window/model/PollList.h"
#include "platform/StringTable.h"

namespace {

struct LogColumn {
    int title;        // string-table text of the header
    const char* name; // the parameter of the data line
    const char* assign; // a total's assignment, named in its header
};

// Titles 343-363 with the data each column carries.
constexpr LogColumn kColumns[kIndicatorLogColumns - 1] = {
    {344, "MassFlow", nullptr},   {352, "UnitMassFlow", nullptr},
    {345, "VolumeFlow", nullptr}, {353, "UnitVolumeFlow", nullptr},
    {346, "Density", nullptr},    {354, "UnitDensity", nullptr},
    {347, "Temperature", nullptr}, {355, "UnitTemperature", nullptr},
    {348, "CorrVolumeFlow", nullptr}, {356, "UnitCorrVolumeFlow", nullptr},
    {349, "RefDensity", nullptr}, {357, "UnitRefDensity", nullptr},
    {350, "Sum1", "SumAssign1"},  {358, "SumUnit1", nullptr},
    {351, "Sum2", "SumAssign2"},  {359, "SumUnit2", nullptr},
    {362, "Sum3", "SumAssign3"},  {360, "SumUnit3", nullptr},
    {363, "Sum4", "SumAssign4"},  {361, "SumUnit4", nullptr},
};

constexpr int kTimeTitle = 343;

} // namespace

std::string IndicatorLogHeader(const ParamTextFn& text)
{
    std::string line = LoadStr(kTimeTitle) + '\t';
    // Each column ends with a tab, the last one too, as in the data rows. A total's title is
    // followed by its assignment as it reads at this moment, and the header is not rewritten if
    // that changes later.
    for (const LogColumn& column : kColumns) {
        line += LoadStr(column.title);
        if (column.assign != nullptr)
            line += "-" + text(column.assign, kTextFlagsNone);
        line += '\t';
    }
    return line + "\r\n";
}

std::string IndicatorLogRow(const ParamTextFn& text, const DateTime& now, const ParamReadFn& read)
{
    std::string line = FormatDateTime("hh:nn:ss", now) + '\t';
    for (const LogColumn& column : kColumns) {
        // An empty read function means that no column is checked. Otherwise a parameter it answers
        // false for gets the stale mark in place of its value, and the column itself stays, so the
        // tabs still line up.
        if (read && !read(column.name))
            line += kStaleValueText;
        else
            line += text(column.name, column.assign != nullptr ? kTextTotalsOption : kTextFlagsNone);
        line += '\t';
    }
    return line + "\r\n";
}

FileWriteResult WriteIndicatorLogLine(std::FILE* file, std::string_view utf8Line)
{
    if (file == nullptr)
        return FileWriteResult::Failed(std::strerror(EBADF));
    const std::string bytes = Utf8ToCp1251Replacing(utf8Line).first;
    // Successful calls do not reset errno, so an old value could otherwise be reported as the
    // reason. If the failed write sets none, EIO stands in below.
    errno = 0;
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // fwrite may only fill the stream's buffer; flushing brings out an error such as a full disk
    // while this line's result can still carry it.
    const bool flushed = std::fflush(file) == 0;
    if (written == bytes.size() && flushed)
        return {};
    return FileWriteResult::Failed(std::strerror(errno != 0 ? errno : EIO));
}

FileWriteResult TIndicatorLog::WriteRow(std::FILE* file, const ParamTextFn& text, const DateTime& now,
                                        const ParamReadFn& read)
{
    // The mark is cleared only after success. A failed header ends the call without its data row,
    // and the next call tries the header again.
    if (headerPending_) {
        FileWriteResult header = WriteIndicatorLogLine(file, IndicatorLogHeader(text));
        if (!header.ok)
            return header;
        headerPending_ = false;
    }
    return WriteIndicatorLogLine(file, IndicatorLogRow(text, now, read));
}
