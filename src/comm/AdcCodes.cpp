/*
 * Holds the codes and the row writer in function-local statics, so each is initialised on first
 * use, whatever the start-up order.
 */
#include "comm/AdcCodes.h"

namespace {
std::function<void()>& RowWriter()
{
    static std::function<void()> appendRow;
    return appendRow;
}
} // namespace

AdcCodeArray& AdcCodes()
{
    static AdcCodeArray codes{};
    return codes;
}

void SetAppendAdcRow(std::function<void()> appendRow) { RowWriter() = std::move(appendRow); }

void AppendAdcRow()
{
    if (RowWriter())
        RowWriter()();
}
