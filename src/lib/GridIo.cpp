/*
 * Moves tables cell by cell between a TGridContainer and the abstract readers and writers, so the
 * file format stays in those classes. The container routines repeat the record routines line by
 * line and stop at the first failure, which leaves the rows read so far in the table.
 */
#include "lib/GridIo.h"

bool ReadGridRecord(TGridRecord& record, TFormattedReader* reader)
{
    record.Clear();
    if (reader == nullptr)
        return false;
    if (reader->IsEof())
        return true;
    for (unsigned index = 0;; ++index) {
        std::string field;
        if (!reader->ReadString(field))
            return false;
        // After a final line end the reader learns of the end only by trying another field. An
        // empty first field at the end is therefore no row, while a blank line in the middle
        // becomes a row with one empty cell.
        if (index == 0 && field.empty() && reader->IsEof())
            return true;
        record.SetField(index, field);
        // With TCsvFileReader a trailing ';' does give an empty last cell here: "1;" reads as two
        // cells, unlike in TGridCsvFile.
        if (reader->IsEof() || reader->IsEndOfLine())
            return true;
    }
}

bool WriteGridRecord(const TGridRecord& record, TFormattedWriter* writer)
{
    if (writer == nullptr)
        return false;
    for (unsigned i = 0; i < record.GetFieldsCount(); ++i) {
        if (i > 0 && !writer->WriteSeparator())
            return false;
        if (!writer->WriteString(record[i]))
            return false;
    }
    return true;
}

bool ReadGridContainer(TGridContainer& table, TFormattedReader* reader, bool withHeader)
{
    if (reader == nullptr)
        return false;
    table.Clear();
    TGridRecord record;
    if (withHeader) {
        if (!ReadGridRecord(record, reader))
            return false;
        table.SetHeader(record);
    }
    while (!reader->IsEof()) {
        if (!ReadGridRecord(record, reader))
            return false;
        // Drops the empty row that a line end at the end of the file produces.
        if (record.GetFieldsCount() > 0)
            table.AddRecord(record);
    }
    return true;
}

bool WriteGridContainer(const TGridContainer& table, TFormattedWriter* writer, bool withHeader)
{
    if (writer == nullptr)
        return false;
    if (withHeader && !WriteGridRecord(table.GetHeader(), writer))
        return false;
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        // The line end is written before a line, not after it; row 0 needs one only when a header
        // precedes it.
        if ((i > 0 || withHeader) && !writer->WriteEndOfLine())
            return false;
        if (!WriteGridRecord(table.GetRecord(i), writer))
            return false;
    }
    return true;
}
