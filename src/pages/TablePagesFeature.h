#pragma once
// The main window's side of the table pages: the PWL correction, the target
// and carrier fluid tables and the GFM polynomials. Its IFeaturePage registers
// their refreshers and builds each page on its sheet when it is first needed
// (its sheet shown, its read completed, its save); the window reaches it by
// this type for the save button on their pages and the end of their writes.
#include <functional>

#include "pages/PageHost.h"
#include "pages/PageWidgets.h"
#include "pages/TablePageEnv.h"
#include "window/model/OncePerCause.h"

class TFluidTablePage;
class TGfmPage;
class TPwlCorrPage;

class TablePagesFeature : public IFeaturePage {
public:
    TablePagesFeature();
    ~TablePagesFeature() override;

    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;

    // Before the GFM page is read.
    void InitGfmPolyGrids();
    // The save button on `page`: -1 when these pages do not write it; else 0
    // the write started (or there was nothing to write), 1 refused by the
    // page's checks, 2 off line, 3 the plan is busy. `protectedOpened`: the
    // write opened the protected access, so an abandoned run must close it.
    int SaveOwnPage(int page, bool& protectedOpened);
    // The run of the write last started has ended (also given up or failed):
    // accepted when the device took every write.
    void OwnPageWriteEnded(bool accepted);

private:
    CompletionRefresher Refresher(std::function<void()> refresh);

    OncePerCause causes_;
    TablePageEnv env_;
    DeferredPage<TPwlCorrPage> pwl_;
    DeferredPage<TFluidTablePage> target_, carrier_;
    DeferredPage<TGfmPage> gfm_;
};
