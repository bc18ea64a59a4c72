#pragma once
// The GFM page (PageGfm): the two polynomials of sixteen coefficients, the
// gas factor's and the mass-flow correction's, in two grids of name and
// value; a key or a file load marks a grid, and a save writes the marked
// ones. The Qt-free rules are in window/model/GfmPoly.
#include "pages/TablePageEnv.h"
#include "window/model/GfmPoly.h"
#include "services/TableParams.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

class TGfmPage {
public:
    // Builds the page's group box on `sheet`.
    TGfmPage(QWidget* sheet, TablePageEnv env);

    // Before each read of the page: sixteen rows named "GvfPoly<i>" and "FlowPoly<i>".
    void InitGfmPolyGrids();
    // After a read: both value columns from the store; the marks stay.
    void UpdatePageGfm();
    // The save button: the marked grids are written; 0 also when none is
    // marked (nothing started), 2 off line, 3 busy. A cell that does not
    // convert throws Exception before anything is composed.
    int PageGfmSave();
    bool WriteEnded(bool accepted);
    // A ';' file's first fields into the grid's values; a damaged or
    // unreadable file is refused with a message and the grid stays.
    void LoadGridFromFile(TStringGrid* grid);

    TGroupBox* GroupBoxGfm;
    TLabel *LabelGvfPoly, *LabelFlowPoly;
    TStringGrid *strngrdGvfPoly, *strngrdFlowPoly;
    TButton *btnGvfPolySave, *btnFlowPolySave;

private:
    static GfmCells Cells(const TStringGrid* grid);
    void MarkGridModified(TStringGrid* grid);

    TablePageEnv env_;
    PendingTableWrite pending_;
    bool gasWritten_ = false, flowWritten_ = false;
};
