#include "pages/TablePagesFeature.h"

#include "app/MainForm.h"
#include "window/PageIndexTable.h"
#include "comm/ProgramObjects.h"
#include "device/TreeViewDescription.h"
#include "pages/FluidTablePage.h"
#include "pages/GfmPage.h"
#include "pages/PageWidgets.h"
#include "pages/PwlCorrPage.h"
#include "window/model/OncePerCause.h"
#include "platform/vcl/GroupBox.h"

namespace {
using Tree = TTreeViewDescription;

class TablePagesFeature : public IFeaturePage {
public:
    void Attach(TForm1& form, CompletionRefreshers& refreshers) override
    {
        TablePageEnv env;
        env.store = &Program().PmParamsStorage;
        env.parts = [] {
            ProgramObjects& program = Program();
            return RegisterRunParts{program.OperationPlan, program.Waiter, program.Composers};
        };
        env.mode = [&form] { return form.Mode(); };
        env.anyEditChange = [&form](TObject* sender) { form.AnyEditChange(sender); };
        SheetControls& sheets = form.Sheets;
        pwl_ = std::make_unique<TPwlCorrPage>(sheets.As<TGroupBox>("GroupBox155"), env);
        target_ = std::make_unique<TFluidTablePage>(sheets.As<TGroupBox>("GroupBox135"),
                                                    sheets.As<TComboBox>("ComboTargetApproxMethod"),
                                                    kTargetFluidPage, env);
        carrier_ = std::make_unique<TFluidTablePage>(sheets.As<TGroupBox>("GroupBox136"),
                                                     sheets.As<TComboBox>("ComboCarrierApproxMethod"),
                                                     kCarrierFluidPage, env);
        gfm_ = std::make_unique<TGfmPage>(form.Pages[PageIndexOf("PageGfm")], env);

        refreshers.Set(PwlPoints, Refresher([this] { pwl_->UpdatePagePwlCorr(); }));
        refreshers.Set(TargetFluid, Refresher([this] { target_->UpdatePage(); }));
        refreshers.Set(CarrierFluid, Refresher([this] { carrier_->UpdatePage(); }));
        refreshers.Set(GfmPoly, Refresher([this] { gfm_->UpdatePageGfm(); }));
        AfterLanguageSwitch(form, [this] {
            pwl_->SetTitles();
            target_->SetTitles();
            carrier_->SetTitles();
        });
    }

    void InitGfmPolyGrids() override { gfm_->InitGfmPolyGrids(); }

    int SaveOwnPage(int page, bool& protectedOpened) override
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

    void OwnPageWriteEnded(bool accepted) override
    {
        pwl_->WriteEnded(accepted);
        target_->WriteEnded(accepted);
        carrier_->WriteEnded(accepted);
        gfm_->WriteEnded(accepted);
    }

private:
    CompletionRefresher Refresher(std::function<void()> refresh)
    {
        return [this, refresh = std::move(refresh)](CommunicationPlan&) { RunRefresher(causes_, refresh); };
    }

    OncePerCause causes_;
    std::unique_ptr<TPwlCorrPage> pwl_;
    std::unique_ptr<TFluidTablePage> target_, carrier_;
    std::unique_ptr<TGfmPage> gfm_;
};
} // namespace

std::unique_ptr<IFeaturePage> MakeTablePagesFeature() { return std::make_unique<TablePagesFeature>(); }
