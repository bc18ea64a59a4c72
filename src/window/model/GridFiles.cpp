/*
 * Writes grids as quoted, ';'-separated text and parses such text back into rows. Saving joins the
 * cells in UTF-8, converts the whole text to Windows-1251 and replaces the file; loading gets its
 * text from the table file reader and runs it through a character-by-character parser. Writer and
 * parser share one quoting rule, so a change to either needs the matching change in the other.
 */
#include "window/model/GridFiles.h"

#include <stdexcept>

#include "platform/Codepage.h"
#include "lib/TableFileText.h"
#include "platform/AtomicFile.h"

std::string QuoteGridCell(std::string_view cell)
{
    bool quote = false;
    for (char c : cell)
        if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ';')
            quote = true;
    if (!quote)
        return std::string(cell);
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string JoinGridCells(const GridRow& row)
{
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i != 0)
            line += ';';
        line += QuoteGridCell(row[i]);
    }
    return line;
}

std::string GridFileBytes(const GridRows& rows)
{
    std::string text;
    for (const GridRow& row : rows)
        text += JoinGridCells(row) + "\r\n";
    return Utf8ToCp1251Replacing(text).first;
}

FileWriteResult SaveGridFile(const std::filesystem::path& file, const GridRows& rows)
{
    try {
        WriteFileAtomically(file, GridFileBytes(rows));
        return {};
    } catch (const std::exception& error) {
        return FileWriteResult::Failed(error.what());
    }
}

GridRows ParseGridText(std::string_view text)
{
    GridRows rows;
    GridRow row;
    std::string field;
    bool inQuotes = false;
    bool lineStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes only a quote is special: a doubled one adds one quote and skips its twin,
        // a single one ends the quoting. Separators and line ends are plain content here.
        if (inQuotes) {
            if (c != '"')
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else
                inQuotes = false;
            continue;
        }
        lineStarted = true;
        // A quote opens quoting only at the start of a field; in 5" it is an ordinary character.
        if (c == '"' && field.empty()) {
            inQuotes = true;
        } else if (c == ';') {
            row.push_back(std::move(field));
            // A moved-from string has no specified content, so it is cleared before it is used
            // again.
            field.clear();
        } else if (c == '\n') {
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            lineStarted = false;
        } else if (c != '\r') {
            field += c;
        }
    }
    // Text ending in a line end leaves lineStarted false and adds no extra row, while "a;" without
    // one gives the row "a" and an empty cell.
    if (lineStarted || inQuotes) { // the last line had no line end: keep it
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<GridRows> LoadGridFile(const std::filesystem::path& file)
{
    const std::optional<std::string> text = ReadTableFileText(file);
    if (!text)
        return std::nullopt;
    return ParseGridText(*text);
}

GridRow FitGridRow(const GridRow& row, std::size_t columns)
{
    // With no columns there is no last cell to overwrite, so the row goes back unchanged.
    if (columns == 0 || row.size() <= columns)
        return row;
    GridRow fitted(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(columns));
    // With three columns, a;b;c;d;e becomes a;b;e.
    fitted.back() = row.back();
    return fitted;
}
