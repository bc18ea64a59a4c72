#pragma once
// The bound pages of the main window as data: one table per tab sheet, read by
// one builder (SheetBuilder). A table is a list of lines; a group line starts a
// group box in a column of group boxes, and the row lines after it fill that box
// in a grid of caption, editor, value and unit. Every control sits directly in
// its group box and every group box directly on the sheet: a page read reaches
// only that structure.
#include <cstdint>
#include <span>

// WideEdit: an edit for the long scientific texts of some coefficients.
enum class SheetCell : std::uint8_t { None, Edit, WideEdit, Combo, CheckBox, ScrollBar, Button };

struct SheetLine {
    const char* group = nullptr; // a group line: the group box's name; null for a row
    int column = 0;              // group line: the column of group boxes it stands in
    int rowsPerColumn = 0;       // group line: rows wrap into a second grid after this many; 0 never
    const char* param = "";      // row: the parameter whose short names caption the row
    const char* caption = "";    // caption label; a caption-table entry of that name wins over `param`
    SheetCell kind = SheetCell::None;
    const char* editor = "";
    const char* value = "";      // label with the device's value
    const char* unit = "";       // label whose text comes from the caption table
    bool hidden = false;         // the row starts hidden: its page logic shows it
    bool wholeValue = false;     // the value is a code read as a whole (an Ex marking): it never wraps
};

constexpr SheetLine Group(const char* name, int column, int rowsPerColumn = 0)
{
    return SheetLine{name, column, rowsPerColumn};
}

constexpr SheetLine Row(const char* param, const char* caption, SheetCell kind, const char* editor,
                        const char* value, const char* unit)
{
    return SheetLine{nullptr, 0, 0, param, caption, kind, editor, value, unit, false};
}

// A row of secondary displays that start hidden.
constexpr SheetLine Hidden(const char* param, const char* caption, SheetCell kind, const char* editor,
                           const char* value, const char* unit)
{
    return SheetLine{nullptr, 0, 0, param, caption, kind, editor, value, unit, true};
}

// A row whose value is a code that must read as one line, such as an Ex
// marking: the column widens for it rather than break it.
constexpr SheetLine CodeRow(const char* param, const char* caption, const char* value)
{
    return SheetLine{nullptr, 0, 0, param, caption, SheetCell::None, "", value, "", false, true};
}

struct SheetTable {
    const char* sheet; // the tab sheet's name
    std::span<const SheetLine> lines;
};

// The 40 sheets bound to processor-module parameters and the 4 bound to
// measuring-module parameters, in page-index order.
std::span<const SheetTable> PmSheetTables();
std::span<const SheetTable> MmSheetTables();

// The parts, one per file; PmSheetTables joins them.
std::span<const SheetTable> MeasuredSheetTables();
std::span<const SheetTable> OutputSheetTables();
std::span<const SheetTable> DeviceSheetTables();
