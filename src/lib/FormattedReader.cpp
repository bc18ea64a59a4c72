/*
 * Loads the whole file in the constructor, so later field reads work on memory and do not touch
 * the disk.
 */
#include "lib/FormattedReader.h"

#include "lib/CommaLocale.h"
#include "lib/TableFileText.h"

TStdStreamFormattedReader::TStdStreamFormattedReader(const std::filesystem::path& fileName)
{
    stream_.imbue(CommaLocale());
    if (auto text = ReadTableFileText(fileName))
        stream_.str(std::move(*text));
    else
        stream_.setstate(std::ios::failbit);
}
