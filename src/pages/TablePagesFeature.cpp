/*
 * Connects the PWL correction, fluid table and GFM pages to the window. Attach fills the shared
 * env_ and registers a builder for each sheet and a refresher for each kind of read. SaveOwnPage
 * routes a write to the page that owns it, and OwnPageWriteEnded later reports the result of the
 * run. Target and carrier fluid are two instances of one page class, told apart by their controls
 * and a constant.
 */
#include "pages/TablePagesFeature.h"

#include "window/MainState.h"

#include "comm/ProgramObjects.h"
#include "device/TreeViewDescription.h"
#include "pages/FluidTablePage.h"
#include "pages/GfmPage.h"
#include "pages/PageWidgets.h"
#include "pages/PwlCorrPage.h"
#include "window/model/OncePerCause.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/PageControl.h"

namespace {
using Tree = TTreeViewDescription;
} // namespace

// Defined here, where the headers of the page types are included.
TablePagesFeature::TablePagesFeature() = default;
TablePagesFeature::~TablePagesFeature() = default;

void TablePagesFeature::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    // The env is a member because the builders use it after Attach has returned. Its callbacks and
    // the builders hold the host by reference, so the host must outlive them.
    env_.store = &Program().PmParamsStorage;
    env_.parts = [] {
        ProgramObjects& program = Program();
        return RegisterRunParts{program.OperationPlan, program.Waiter, program.Composers};
    };
    env_.mode = [&host] { return host.Mode(); };
    env_.anyEditChange = [&host](TObject* sender) { host.AnyEditChange(sender); };
    env_.accessLevel = [] { return AccessLevel; };
    // Each page is built into its sheet's table-made box before the box is
    // first shown or walked: a tree click on these pages reads them first,
    // and their refresher builds them ahead of the method rule and the show.
    pwl_.BuildBeforeShown(host.Sheet("PagePwlCorr"), [this, &host] {
        return std::make_unique<TPwlCorrPage>(host.ControlAs<TGroupBox>("GroupBox155"), env_);
    });
    target_.BuildBeforeShown(host.Sheet("PageTargetFluid"), [this, &host] {
        return std::make_unique<TFluidTablePage>(host.ControlAs<TGroupBox>("GroupBox135"),
                                                 host.ControlAs<TComboBox>("ComboTargetApproxMethod"),
                                                 kTargetFluidPage, env_);
    });
    carrier_.BuildBeforeShown(host.Sheet("PageCarrierFluid"), [this, &host] {
        return std::make_unique<TFluidTablePage>(host.ControlAs<TGroupBox>("GroupBox136"),
                                                 host.ControlAs<TComboBox>("ComboCarrierApproxMethod"),
                                                 kCarrierFluidPage, env_);
    });
    gfm_.BuildBeforeShown(host.Sheet("PageGfm"),
                          [this, &host] { return std::make_unique<TGfmPage>(host.Sheet("PageGfm"), env_); });

    // A refresher uses Get(), so a read that ends before its sheet was ever shown still finds a
    // page to fill.
    refreshers.Set(PwlPoints, Refresher([this] { pwl_.Get().UpdatePagePwlCorr(); }));
    refreshers.Set(TargetFluid, Refresher([this] { target_.Get().UpdatePage(); }));
    refreshers.Set(CarrierFluid, Refresher([this] { carrier_.Get().UpdatePage(); }));
    refreshers.Set(GfmPoly, Refresher([this] { gfm_.Get().UpdatePageGfm(); }));
    // A page built later takes its titles in the language of then.
    host.AfterLanguageSwitch([this] {
        if (TPwlCorrPage* pwl = pwl_.IfBuilt())
            pwl->SetTitles();
        for (TFluidTablePage* page : {target_.IfBuilt(), carrier_.IfBuilt()})
            if (page)
                page->SetTitles();
    });
}

void TablePagesFeature::InitGfmPolyGrids() { gfm_.Get().InitGfmPolyGrids(); }

// Returns the page's TableSaveResult, or -1 when the page has no writer of its own to run. Only
// the PWL branch sets protectedOpened; the other paths leave the caller's value as it was.
int TablePagesFeature::SaveOwnPage(int page, bool& protectedOpened)
{
    if (Tree::IsPwlCorrPage(page)) {
        const int result = pwl_.Get().PagePwlCorrSave();
        // True only for result 0: a write refused because the plan is busy gives 3 and so false.
        protectedOpened = result == kSaveStarted;
        return result;
    }
    // With another method the page's bound controls are written as any page's.
    if (Tree::IsTargetFluidPage(page) && target_.Get().ShowsTable())
        return target_.Get().PageSave();
    if (Tree::IsCarrierFluidPage(page) && carrier_.Get().ShowsTable())
        return carrier_.Get().PageSave();
    if (Tree::IsGfmPage(page))
        return gfm_.Get().PageGfmSave();
    // A fluid page that is not showing its table also ends here, so -1 tells the caller to write
    // its bound controls.
    return -1;
}

// The call does not say which page wrote, so each built page is told and has to tell for itself
// whether a write of its own was in flight.
void TablePagesFeature::OwnPageWriteEnded(bool accepted)
{
    // A page not built yet started no write.
    if (TPwlCorrPage* pwl = pwl_.IfBuilt())
        pwl->WriteEnded(accepted);
    for (TFluidTablePage* page : {target_.IfBuilt(), carrier_.IfBuilt()})
        if (page)
            page->WriteEnded(accepted);
    if (TGfmPage* gfm = gfm_.IfBuilt())
        gfm->WriteEnded(accepted);
}

// The returned refresher ignores the plan and runs the callback through RunRefresher with causes_,
// which all four refreshers share. It captures this, so the feature must outlive the refreshers.
CompletionRefresher TablePagesFeature::Refresher(std::function<void()> refresh)
{
    return [this, refresh = std::move(refresh)](CommunicationPlan&) { RunRefresher(causes_, refresh); };
}
