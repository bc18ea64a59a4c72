// The result page's table: two header rows over six columns, a grey heading
// per page spanning its row, and a check mark on each changed value.
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

#include "window/MainState.h"
#include "app/MmiForm.h"
#include "comm/ProgramObjects.h"
#include "platform/StringTable.h"

namespace {
// Builds, fills and paints the table that compares old and new parameter values. FillResultNames
// creates rows_, and the two value methods then fill in its entries and copy them to the grid by
// the same index, so it has to run before them. The grid's own painting is off: DrawResultCell
// paints each cell, taking texts from the grid and headings and change marks from rows_.
// LayoutResultTable spreads the free width over the columns and fits both header rows to the
// result.
constexpr int kHeaderChanged1 = 32; // "Параметр"
constexpr int kHeaderChanged2 = 33; // " изменен"
constexpr int kRowHeight = 15;
// The minimum the name column gains when there is enough spare width, even if its texts already
// fit.
constexpr int kMmiNameExtra = 24;
constexpr int kCheckSize = 12;
constexpr int kCellPadding = 6; // the text's inset and the grid line
constexpr int kTextFlags = 6; // short list texts, totals with their overflow counters
const char* const kChangedText = "Изменен";
// The device's short list text "1032" would contradict the "1-0-3-2" that the
// wizard's own page and the main window show for the same choice.
const char* const kFullTextParams[] = {"FloatByteOrder"};
constexpr int kFullTextFlags = 4;

// Used for the old and the new values alike, so that both columns write a parameter in the same
// form.
int ValueTextFlags(const std::string& name)
{
    for (const char* param : kFullTextParams)
        if (name == param)
            return kFullTextFlags;
    return kTextFlags;
}

// Centres a square of 12 pixels in the cell. In a row 15 high the top margin is (15 - 12) / 2 = 1,
// and the mark runs down from the left and up to the right inside the square.
void DrawCheckMark(QPainter& painter, const QRect& rect, const QColor& colour)
{
    const int left = rect.left() + (rect.width() - kCheckSize) / 2;
    const int top = rect.top() + (rect.height() - kCheckSize) / 2;
    QPainterPath path;
    path.moveTo(left + 2, top + 6);
    path.lineTo(left + 5, top + 9);
    path.lineTo(left + 10, top + 3);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 2));
    painter.drawPath(path);
}
} // namespace

void TForm_MMI::BuildResultPanel()
{
    PanelWithResultTable = new TPanel(this, "PanelWithResultTable");
    PanelWithResultTable->SetBounds(0, 156, 605, 220);
    HeaderControl1 = new THeaderControl(PanelWithResultTable, "HeaderControl1");
    HeaderControl1->SetSectionCount(3);
    HeaderControl1->SetBounds(2, 0, 601, 20);
    // Disabled so that the user cannot drag the sections out of line with the columns below.
    HeaderControl1->SetEnabled(false);
    HeaderControl2 = new THeaderControl(PanelWithResultTable, "HeaderControl2");
    HeaderControl2->SetSectionCount(6);
    HeaderControl2->SetBounds(2, 20, 601, 20);
    HeaderControl2->SetEnabled(false);
    StringGridResults = new TStringGrid(PanelWithResultTable, "StringGridResults");
    StringGridResults->SetBounds(2, 40, 601, 180);
    StringGridResults->SetFixedRows(0);
    StringGridResults->SetFixedCols(0);
    // Taken from the width table, so that LayoutResultTable has a width for each column.
    StringGridResults->SetColCount(static_cast<int>(kMmiResultColumnWidths.size()));
    StringGridResults->SetDefaultRowHeight(kRowHeight);
    StringGridResults->SetRowSelect(true);
    StringGridResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so its width is a fixed amount that LayoutResultTable can subtract, whatever
    // the number of rows.
    StringGridResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGridResults->DefaultDrawing = false;
    StringGridResults->OnDrawCell = [this](TObject*, int col, int row, TGridDrawCell& cell) {
        DrawResultCell(col, row, cell);
    };
    PanelWithResultTable->SetVisible(false);
}

void TForm_MMI::FillResultNames()
{
    // Replaces the rows, so values filled in earlier are gone from rows_ and must be filled again.
    rows_ = BuildMmiResultRows(Program().PmParamsDescription, LoadStr, SelectedLanguage);
    // Spans belong to row positions and would survive new contents; a span left over from an old
    // heading would hide the cells of a normal row.
    StringGridResults->clearSpans();
    StringGridResults->SetRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        const MmiResultRow& row = rows_[r];
        StringGridResults->SetRowHeight(r, kRowHeight);
        StringGridResults->SetCell(0, r, row.label);
        StringGridResults->SetCell(1, r, row.name);
        StringGridResults->SetCell(2, r, row.mmiName);
        // Joins the row's cells into one from column 0, which is why DrawResultCell paints a
        // heading only there.
        if (row.IsHeading())
            StringGridResults->setSpan(r, 0, 1, StringGridResults->ColCount());
    }
    LayoutResultTable();
}

void TForm_MMI::FillResultOldValues()
{
    const TParametersStorage& pm = Program().PmParamsStorage;
    // Old values are formatted by the wizard's own table although they come from the program's
    // storage, so their texts can be compared with the new ones.
    FillMmiOldValues(rows_, [&](const std::string& name) { return data_->ParamValueToText(&pm, name, ValueTextFlags(name)); });
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        StringGridResults->SetCell(3, r, rows_[r].oldValue);
}

void TForm_MMI::FillResultNewValues()
{
    FillMmiNewValues(rows_, [&](const std::string& name) { return data_->ParamValueToText(&store_, name, ValueTextFlags(name)); });
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        StringGridResults->SetCell(4, r, rows_[r].newValue);
        // A value too long for its column still reads in full.
        for (int c = 0; c < 5; ++c)
            if (QTableWidgetItem* item = StringGridResults->item(r, c))
                item->setToolTip(item->text());
        // The word is kept as the cell's text, but the screen shows a check mark: DrawResultCell
        // returns before it would draw this text.
        StringGridResults->SetCell(5, r, rows_[r].changed ? kChangedText : "");
    }
    LayoutResultTable();
}

void TForm_MMI::LayoutResultTable()
{
    // The MMI names and the two value columns share the room the panel has
    // beyond the table's widths, so that names and values read whole.
    std::array<int, 6> widths = kMmiResultColumnWidths;
    // Starts from the fixed widths each time, so repeated calls do not keep widening the columns.
    int used = 0;
    for (int w : widths)
        used += w;
    const int room = StringGridResults->Width() - 2 - StringGridResults->verticalScrollBar()->sizeHint().width();
    // If the columns already need more than the room there is, nothing is spread and they keep
    // their fixed widths.
    int spare = std::max(0, room - used);
    // The MMI names first take what their longest needs, the values the rest.
    int widest = 0;
    for (const MmiResultRow& row : rows_)
        widest = std::max(widest, StringGridResults->fontMetrics().horizontalAdvance(QString::fromStdString(row.mmiName)));
    // With 90 spare and 40 missing for the longest name, the column gains max(min(30, 24), 40) =
    // 40. If the names already fit, the missing width is zero or negative and the gain is 24. The
    // outer min keeps the gain within what is spare.
    const int names = std::min(spare, std::max(std::min(spare / 3, kMmiNameExtra), widest + kCellPadding - widths[2]));
    widths[2] += names;
    spare -= names;
    widths[3] += spare / 2;
    // Takes the odd pixel: of 51 left, column 3 gets 25 and this one 26, so the sum matches the
    // room exactly.
    widths[4] += spare - spare / 2;
    for (std::size_t c = 0; c < widths.size(); ++c)
        StringGridResults->SetColWidth(static_cast<int>(c), widths[c]);
    // Computed after the widths are final, since both header rows have to meet the column edges.
    const auto lower = MmiLowerHeaderWidths(widths);
    for (std::size_t i = 0; i < lower.size(); ++i)
        HeaderControl2->SetSectionWidth(static_cast<int>(i), lower[i]);
    const auto upper = MmiUpperHeaderWidths(widths);
    for (std::size_t i = 0; i < upper.size(); ++i)
        HeaderControl1->SetSectionWidth(static_cast<int>(i), upper[i]);
    HeaderControl1->SetSectionText(2, LoadStr(kHeaderChanged1));
    HeaderControl2->SetSectionText(5, LoadStr(kHeaderChanged2));
}

void TForm_MMI::DrawResultCell(int col, int row, TGridDrawCell& cell)
{
    // A repaint can come before rows_ is filled, when the grid and the rows differ in number.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    const MmiResultRow& line = rows_[row];
    const bool heading = line.IsHeading();
    if (heading && col != 0)
        return;
    QPainter& painter = *cell.painter;
    const QPalette& colours = StringGridResults->palette();
    QColor background = heading ? QColor(230, 230, 230) : colours.color(QPalette::Base);
    QColor font = colours.color(QPalette::WindowText);
    // Selection overrides the grey of a heading as well as the normal colours.
    if (cell.selected) {
        background = colours.color(QPalette::Highlight);
        font = colours.color(QPalette::HighlightedText);
    }
    painter.fillRect(cell.rect, background);
    // The background is already painted at this point, so the mark needs nothing else; unchanged
    // rows go on and draw an empty text.
    if (!heading && col == 5 && line.changed) {
        DrawCheckMark(painter, cell.rect, cell.selected ? Qt::white : Qt::black);
        return;
    }
    painter.setPen(font);
    const QRect text = cell.rect.adjusted(2, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(StringGridResults->Cell(col, row)));
}
