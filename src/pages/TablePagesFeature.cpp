#include "pages/TablePagesFeature.h"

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

TablePagesFeature::TablePagesFeature() = default;
TablePagesFeature::~TablePagesFeature() = default;

void TablePagesFeature::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    TablePageEnv env;
    env.store = &Program().PmParamsStorage;
    env.parts = [] {
        ProgramObjects& program = Program();
        return RegisterRunParts{program.OperationPlan, program.Waiter, program.Composers};
    };
    env.mode = [&host] { return host.Mode(); };
    env.anyEditChange = [&host](TObject* sender) { host.AnyEditChange(sender); };
    pwl_ = std::make_unique<TPwlCorrPage>(host.ControlAs<TGroupBox>("GroupBox155"), env);
    target_ = std::make_unique<TFluidTablePage>(host.ControlAs<TGroupBox>("GroupBox135"),
                                                host.ControlAs<TComboBox>("ComboTargetApproxMethod"),
                                                kTargetFluidPage, env);
    carrier_ = std::make_unique<TFluidTablePage>(host.ControlAs<TGroupBox>("GroupBox136"),
                                                 host.ControlAs<TComboBox>("ComboCarrierApproxMethod"),
                                                 kCarrierFluidPage, env);
    gfm_ = std::make_unique<TGfmPage>(host.Sheet("PageGfm"), env);

    refreshers.Set(PwlPoints, Refresher([this] { pwl_->UpdatePagePwlCorr(); }));
    refreshers.Set(TargetFluid, Refresher([this] { target_->UpdatePage(); }));
    refreshers.Set(CarrierFluid, Refresher([this] { carrier_->UpdatePage(); }));
    refreshers.Set(GfmPoly, Refresher([this] { gfm_->UpdatePageGfm(); }));
    host.AfterLanguageSwitch([this] {
        pwl_->SetTitles();
        target_->SetTitles();
        carrier_->SetTitles();
    });
}

void TablePagesFeature::InitGfmPolyGrids() { gfm_->InitGfmPolyGrids(); }

int TablePagesFeature::SaveOwnPage(int page, bool& protectedOpened)
{
    if (Tree::IsPwlCorrPage(page)) {
        const int result = pwl_->PagePwlCorrSave();
        protectedOpened = result == kSaveStarted;
        return result;
    }
    // With another method the page's bound controls are written as any page's.
    if (Tree::IsTargetFluidPage(page) && target_->ShowsTable())
        return target_->PageSave();
    if (Tree::IsCarrierFluidPage(page) && carrier_->ShowsTable())
        return carrier_->PageSave();
    if (Tree::IsGfmPage(page))
        return gfm_->PageGfmSave();
    return -1;
}

void TablePagesFeature::OwnPageWriteEnded(bool accepted)
{
    pwl_->WriteEnded(accepted);
    target_->WriteEnded(accepted);
    carrier_->WriteEnded(accepted);
    gfm_->WriteEnded(accepted);
}

CompletionRefresher TablePagesFeature::Refresher(std::function<void()> refresh)
{
    return [this, refresh = std::move(refresh)](CommunicationPlan&) { RunRefresher(causes_, refresh); };
}

std::unique_ptr<IFeaturePage> MakeTablePagesFeature() { return std::make_unique<TablePagesFeature>(); }
