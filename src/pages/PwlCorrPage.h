#pragma once
// The PWL flow correction page (PagePwlCorr): the eight points of flow and
// correction in a grid, the count in use, the row keys (Insert opens a row,
// Up, Down and Enter take out emptied rows), and the protected write of the
// whole table after its checks and an optional sort. The Qt-free rules are in
// window/model/PwlTable; the page moves their results into its controls.
#include "pages/TablePageEnv.h"
#include "window/model/PwlTable.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

class TPwlCorrPage {
public:
    // Builds the page's controls into `box`, below what it holds.
    TPwlCorrPage(QWidget* box, TablePageEnv env);

    // After a read of the page: the count and all eight rows from the store;
    // the modified mark stays. Throws Exception when the map lacks the table.
    void UpdatePagePwlCorr();
    // The save button: the checks, the sort question, then the write of all
    // eight points, the count and the key bracket, started on the plan.
    int PagePwlCorrSave();
    // The run PagePwlCorrSave started has ended; a refused run puts the
    // stored values back. False when no write of this page was in flight.
    bool WriteEnded(bool accepted) { return pending_.End(accepted); }
    void KeyDown(int& key);
    // The column headers (texts 14 and 15) in the current language.
    void SetTitles();

    TStringGrid* StringGridCalPoints;
    TLabel *LabelPwlCountCaption, *LabelPointsCount, *LabelPwlInsertHint, *LabelPwlDeleteHint;
    TEdit* EditCount_PwlInterpol;

private:
    PwlGrid ReadGrid() const;
    void ShowGrid(const PwlGrid& grid);
    void Compact();
    void MarkEdited() { env_.anyEditChange(StringGridCalPoints); }

    TablePageEnv env_;
    PendingTableWrite pending_;
};
