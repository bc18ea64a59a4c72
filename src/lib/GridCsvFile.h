#pragma once
// The line-based table file: a required header line, then one row per line with
// as many cells as the header, cells separated by ';' and at most
// kMaxCellLength characters long; an empty line ends the table. Every line,
// the last one too, ends with CR LF on disk.
#include <istream>
#include <ostream>

#include "lib/GridFile.h"

class TGridCsvFile : public IGridFile {
public:
    static constexpr std::size_t kMaxCellLength = 98;

    // False for a null table, a file that cannot be read, a missing header, a row
    // whose cell count differs from the header's, or a cell longer than the
    // limit; rows read before the bad one stay in the table.
    bool Load(TGridContainer* table, const std::filesystem::path& fileName) override;
    // Replaces the file whole with what Load reads back as the same table; false
    // (and the old file intact) for a null table, a table Load would read
    // otherwise (no header; a row not as long as the header; an empty last cell,
    // which the line would lose, or an empty one-column row, which would end the
    // table; a cell over the limit or holding ';', a line end or a Ctrl-Z), a
    // character Windows-1251 lacks, or a file that cannot be written.
    bool Save(const TGridContainer* table, const std::filesystem::path& fileName) override;
    using IGridFile::Save;

protected:
    enum class LineStatus { Read, NoLine, Overlong };

    // Reads one line into `record` (when not null); NoLine for an empty line or
    // the end of the text. A trailing ';' gives no empty last cell.
    LineStatus ReadLineChecked(std::istream& in, TGridRecord* record);
    // The cells with ';' between them and a line end after them; a row without
    // cells writes nothing. False, writing nothing, for a cell that cannot be stored.
    bool WriteLine(std::ostream& out, const TGridRecord& record);
};
