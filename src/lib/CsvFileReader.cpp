/*
 * Cuts the stream into cells at ';' or a line feed, one cell per call. The typed reads share
 * ReadField, which leaves the cell in field_ and its line end in endOfLine_.
 */
#include "lib/CsvFileReader.h"

#include "lib/CommaLocale.h"

bool TCsvFileReader::ReadField()
{
    field_.clear();
    endOfLine_ = false;
    std::istream& in = GetStream();
    // Tested before fail(), because a get() that runs into the end sets both bits; reading past
    // the end succeeds with an empty field.
    if (in.eof())
        return true;
    if (in.fail())
        return false;
    bool endedAtLineEnd = false;
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == separator_)
            break;
        if (c == '\n') {
            endedAtLineEnd = true;
            break;
        }
        field_ += static_cast<char>(c);
    }
    if (endedAtLineEnd && !in.eof())
        endOfLine_ = true;
    return !in.bad() && !(in.fail() && !in.eof());
}

template <class T>
bool TCsvFileReader::ReadNumber(T& value)
{
    if (!ReadField())
        return false;
    std::istringstream number(field_);
    number.imbue(CommaLocale());
    // A failed extraction can store 0 in its target, so only a successful one is copied to
    // `value`.
    T read{};
    if (number >> read)
        value = read;
    return true;
}

bool TCsvFileReader::ReadDouble(double& value)
{
    return ReadNumber(value);
}

bool TCsvFileReader::ReadInt(int& value)
{
    return ReadNumber(value);
}

bool TCsvFileReader::ReadString(std::string& value)
{
    const bool ok = ReadField();
    value = field_;
    return ok;
}
