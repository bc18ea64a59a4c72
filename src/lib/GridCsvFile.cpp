/*
 * Loads and saves a table as lines of ';'-separated cells. Load takes the decoded file text, reads
 * the header line, then adds rows until an empty line, the end or a bad row. Save checks each row
 * with ReadsBackAs, collects the lines as UTF-8 in memory, converts them together and only then
 * replaces the file.
 */
#include "lib/GridCsvFile.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "lib/CommaLocale.h"
#include "lib/TableFileText.h"
#include "platform/Codepage.h"

namespace {
std::size_t CharacterCount(const std::string& utf8)
{
    // UTF-8 continuation bytes have 10 as their top two bits; counting the other bytes counts
    // characters, so a two-byte Cyrillic letter counts once.
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
// Whether the line flavour reads the row back as it stands: a line ends at
// its last non-empty cell (an empty last cell would be lost, and a line that
// is empty ends the table), and every row is as long as the header.
bool ReadsBackAs(const TGridRecord& row, unsigned columns)
{
    // The test for zero columns must stand before columns - 1, which would wrap around for an
    // unsigned 0.
    if (row.GetFieldsCount() != columns || columns == 0 || row[columns - 1].empty())
        return false;
    for (unsigned i = 0; i < columns; ++i)
        if (!IsStorableCell(row[i]) || CharacterCount(row[i]) > TGridCsvFile::kMaxCellLength)
            return false;
    return true;
}
} // namespace

TGridCsvFile::LineStatus TGridCsvFile::ReadLineChecked(std::istream& in, TGridRecord* record)
{
    std::string line;
    if (!std::getline(in, line) || line.empty())
        return LineStatus::NoLine;
    // Cells gather in a local row, so an overlong one leaves the caller's record unchanged.
    TGridRecord cells;
    std::istringstream pieces(line);
    unsigned index = 0;
    for (std::string piece; std::getline(pieces, piece, ';'); ++index) {
        if (CharacterCount(piece) > kMaxCellLength)
            return LineStatus::Overlong;
        cells.SetField(index, piece);
    }
    if (record != nullptr)
        *record = cells;
    return LineStatus::Read;
}

bool TGridCsvFile::WriteLine(std::ostream& out, const TGridRecord& record)
{
    // The line is assembled first, so a bad cell in the middle leaves no partial line in `out`.
    std::string line;
    for (unsigned i = 0; i < record.GetFieldsCount(); ++i) {
        if (!IsStorableCell(record[i]))
            return false;
        if (i > 0)
            line += ';';
        line += record[i];
    }
    if (record.GetFieldsCount() > 0)
        out << line << "\r\n" << std::flush;
    return true;
}

bool TGridCsvFile::Load(TGridContainer* table, const std::filesystem::path& fileName)
{
    if (table == nullptr)
        return false;
    // Rows go before the file is read: after a failed read the table is empty but still has its
    // old header.
    table->Clear();
    auto text = ReadTableFileText(fileName);
    if (!text)
        return false;
    std::istringstream in(std::move(*text));
    in.imbue(CommaLocale());

    TGridRecord record;
    if (ReadLineChecked(in, &record) != LineStatus::Read || record.GetFieldsCount() == 0)
        return false;
    table->SetHeader(record);
    // A last line without a line end sets eof while it is read; its row is still added, then the
    // loop stops.
    while (in.good()) {
        const LineStatus status = ReadLineChecked(in, &record);
        if (status == LineStatus::NoLine)
            break;
        // A trailing ';' adds no cell, so "1;2;" under a three-column header counts as two cells
        // and is refused.
        if (status == LineStatus::Overlong || record.GetFieldsCount() != table->GetHeader().GetFieldsCount())
            return false;
        table->AddRecord(record);
    }
    return true;
}

bool TGridCsvFile::Save(const TGridContainer* table, const std::filesystem::path& fileName)
{
    if (table == nullptr)
        return false;
    const unsigned columns = table->GetHeader().GetFieldsCount();
    std::ostringstream out;
    out.imbue(CommaLocale());
    // The first refused line turns `ok` false, which skips the remaining rows and the conversion.
    bool ok = ReadsBackAs(table->GetHeader(), columns) && WriteLine(out, table->GetHeader());
    for (unsigned i = 0; ok && i < table->GetRecordsCount(); ++i)
        ok = ReadsBackAs(table->GetRecord(i), columns) && WriteLine(out, table->GetRecord(i));
    // Converting everything before the file is touched means one character without a Windows-1251
    // code cannot spoil the old file.
    const auto bytes = ok ? Utf8ToCp1251(out.view()) : std::nullopt;
    if (!bytes)
        return false;
    try {
        WriteTableFile(fileName, *bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
