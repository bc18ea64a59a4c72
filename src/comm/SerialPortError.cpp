/*
 * Builds the text shown for a port failure by looking the error up in a table of string numbers
 * and, for two of the errors, appending a detail the failure carries.
 */
#include "comm/SerialPortError.h"

#include <cstring>

#include "platform/StringTable.h"

namespace {

struct ErrorText {
    SerialPortError error;
    int stringId;
};

constexpr ErrorText kErrorTexts[] = {
    {SerialPortError::NotFound, 820},    {SerialPortError::Busy, 821},
    {SerialPortError::PermissionDenied, 822}, {SerialPortError::NotSerial, 823},
    {SerialPortError::NotUnderDev, 824}, {SerialPortError::System, 825},
    {SerialPortError::UnsupportedBaud, 826},
};

} // namespace

std::string SerialPortFailureText(const SerialPortFailure& failure)
{
    std::string text;
    // None has no entry in the table, so a result without a failure gives an empty text.
    for (const ErrorText& entry : kErrorTexts)
        if (entry.error == failure.error)
            text = LoadStr(entry.stringId);
    if (failure.error == SerialPortError::System) {
        char buffer[256];
        // GNU strerror_r returns the text, which need not be in the buffer.
        text += strerror_r(failure.systemError, buffer, sizeof buffer);
    } else if (failure.error == SerialPortError::UnsupportedBaud) {
        // A refused speed of 12345 ends the text with "12345".
        text += std::to_string(failure.baudRate);
    }
    return text;
}
