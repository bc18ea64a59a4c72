#pragma once
// The table side of the target and carrier fluid pages: twenty points of
// temperature and density in a grid, their count, the files of the table,
// and the write of the table (when touched), the count and the method. The
// grids' Tag is the modified mark; it is cleared by a fill and by a write the
// device took. The Qt-free rules are in window/model/FluidTable.
#include "pages/TablePageEnv.h"
#include "window/model/FluidTable.h"
#include "window/model/PwlTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

// The control names of one page.
struct FluidPageNames {
    FluidNames table;
    const char* grid;
    const char* countEdit;
    const char* countLabel;
    const char* countCaption;
    const char* saveButton;
    const char* loadButton;
    const char* updateFunction; // named by a missing parameter's exception
};
extern const FluidPageNames kTargetFluidPage;
extern const FluidPageNames kCarrierFluidPage;

class TFluidTablePage {
public:
    // Builds the table's controls into `box`, the group box of the method
    // combo: its rule shows them with item 1 and hides them otherwise.
    TFluidTablePage(QWidget* box, TComboBox* method, const FluidPageNames& names, TablePageEnv env);

    // After a read: the count and all twenty rows from the store, unmarked.
    void UpdatePage();
    // The save button while the method shows the table (item 1): 0 started,
    // 2 off line, 3 busy. A cell or count that does not convert throws
    // Exception before anything is composed, and the mark stays.
    int PageSave();
    bool WriteEnded(bool accepted);
    // The method combo shows the table, so the save button is this page's.
    bool ShowsTable() const { return method_->ItemIndex() == 1; }
    void SaveTableToFile();
    void LoadTableFromFile();
    void SetTitles();

    TStringGrid* Grid;
    TEdit* CountEdit;
    TLabel *CountLabel, *CountCaption;
    TButton *SaveButton, *LoadButton;

private:
    FluidGrid ReadGrid() const;
    void Mark(TObject* sender);

    const FluidPageNames& names_;
    TComboBox* method_;
    TablePageEnv env_;
    PendingTableWrite pending_;
    bool tableWritten_ = false;
};
