/*
 * Sends cells, separators and line ends through Put, which refuses a stream that has failed. Text
 * is first converted from UTF-8 to Windows-1251 bytes.
 */
#include "lib/CsvFileWriter.h"

#include "lib/TableFileText.h"
#include "platform/Codepage.h"

template <class T>
bool TCsvFileWriter::Put(const T& value)
{
    std::ostream& out = GetStream();
    if (!out.good())
        return false;
    out << value;
    return out.good();
}

bool TCsvFileWriter::WriteDouble(double value)
{
    return Put(value);
}

bool TCsvFileWriter::WriteInt(int value)
{
    return Put(value);
}

bool TCsvFileWriter::WriteString(const std::string& value)
{
    if (!GetStream().good())
        return false;
    const auto bytes = IsStorableCell(value) ? Utf8ToCp1251(value) : std::nullopt;
    if (!bytes) {
        // The refused text marks the stream itself, so later writes fail too and Close leaves the
        // old file in place.
        GetStream().setstate(std::ios::badbit);
        return false;
    }
    return Put(*bytes);
}

bool TCsvFileWriter::WriteSeparator()
{
    return Put(separator_);
}

bool TCsvFileWriter::WriteEndOfLine()
{
    return Put("\r\n");
}
