// Page selection: a tree click chooses a page, its bound controls are read
// through the operation plan, and the page is shown only once they are
// filled; a busy plan makes the retry timer try the last choice again.
#include <QScopeGuard>
#include <QTimer>

#include "app/BindingTables.h"
#include "window/DeviceRoutines.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "app/SyncWorkScope.h"
#include "comm/PlanRequestMask.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/TablePagesFeature.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/PageControl.h"

namespace {
using Tree = TTreeViewDescription;

// The pages of each output, in mode order from its node's page.
struct OutputPages {
    bool (*isOutputPage)(int);
    const char* modeParam;
    int pages;
};
const OutputPages kOutputs[] = {{&Tree::IsOutput1Page, "PFS1_Mode", 3}, {&Tree::IsOutput2Page, "FS2_Mode", 2}};

const OutputPages* OutputOf(int page)
{
    for (const OutputPages& output : kOutputs)
        if (output.isOutputPage(page))
            return &output;
    return nullptr;
}

// The pages read by a composer of their own, with the mask their completion carries.
struct SpecialPage {
    bool (*is)(int);
    std::uint16_t mask;
    void (RequestComposers::*compose)(CommunicationPlan*) const;
};
const SpecialPage kSpecialPages[] = {
    {&Tree::IsErrorsPage, Errors, &RequestComposers::ComposeRequestForErrors},
    {&Tree::IsPwlCorrPage, PwlPoints, &RequestComposers::ComposeRequestForPwlPoints},
    {&Tree::IsTargetFluidPage, TargetFluid, &RequestComposers::ComposeRequestForTargetPwl},
    {&Tree::IsCarrierFluidPage, CarrierFluid, &RequestComposers::ComposeRequestForCarrierPwl},
    {&Tree::IsGfmPage, GfmPoly, &RequestComposers::ComposeRequestForGfmPoly},
};

const SpecialPage* SpecialOf(int page)
{
    for (const SpecialPage& special : kSpecialPages)
        if (special.is(page))
            return &special;
    return nullptr;
}

template <typename Visit>
void ForEachBoxControl(TTabSheet* sheet, bool skipTaggedBoxes, Visit visit)
{
    sheet->BuildNow(); // a feature page's contents, left to the first show
    for (int i = 0; i < sheet->ControlCount(); ++i) {
        auto* box = dynamic_cast<TGroupBox*>(sheet->Controls(i));
        if (!box || (skipTaggedBoxes && box->Tag != 0))
            continue;
        for (int j = 0; j < box->ControlCount(); ++j)
            visit(box->Controls(j));
    }
}
} // namespace

bool TForm1::OperationPlanFree() const
{
    const CommunicationPlan& plan = Program().OperationPlan;
    return IsPlanIdle(&plan) && !plan.busy.load();
}

void TForm1::TreeView1Click(TObject*)
{
    const auto ended = qScopeGuard([this] { EndImageOperationWhenDone(); });
    // A new choice replaces whatever was waiting.
    TimerCorio->SetEnabled(false);
    run_.CancelRetry();
    if (run_.TakeTreeClickSkip())
        return;
    const TTreeNode* node = TreeView1->Selected();
    if (!run_.Ready() || !node || run_.InSyncWork())
        return;
    const int nodePage = static_cast<int>(node->Data);
    const WorkMode mode = Mode();
    // Off line nothing is read: a page that needs the device asks to connect.
    if (mode == WorkMode::Offline && Tree::PageNeedsDevice(nodePage)) {
        OfferToGoOnline([this](TObject* sender) { TreeView1Click(sender); });
        return;
    }
    // An output's mode is read only on an idle plan; otherwise the click waits.
    if (OutputOf(nodePage) && !OperationPlanFree()) {
        run_.RetryClickWhenFree();
        return;
    }
    int page = FindPageIndex(node->AbsoluteIndex());

    if (mode == WorkMode::File && !Tree::IsNotDspPage(page))
        page = Tree::GetDspFilePage();
    else if (run_.PollListReportPending() && features_.PollChecked(PollSource::PollList))
        page = Tree::GetParValsPage();

    ClearModifiedMarks(PageControl1->ActivePage());
    if (const SpecialPage* special = SpecialOf(page)) {
        if (!OperationPlanFree())
            return; // dropped: these pages are not retried
        if (Tree::IsGfmPage(page))
            features_.Tables().InitGfmPolyGrids();
        CommunicationPlan* plan = &Program().OperationPlan;
        ResetPlan(plan);
        plan->requestMask = special->mask;
        (Program().Composers.*special->compose)(plan);
        StartPlan(plan);
        run_.ShowAfterRead(page);
        StartOpTimer();
    } else if (Tree::IsStartPage(page)) {
        PageControl1->SetActivePageIndex(0);
        CurrentNode = TreeView1->Selected();
        ShowPage(0);
    } else {
        ShowPage(page);
    }
    SetSaveButtonsEnabled(false, true);
}

int TForm1::FindPageIndex(int absoluteIndex)
{
    const TTreeNode* node = TreeView1->Item(absoluteIndex);
    if (!node)
        return 0;
    const int base = static_cast<int>(node->Data);
    const OutputPages* output = OutputOf(base);
    if (!output)
        return base;
    if (!Program().PmParamsDescription.IsParamDefined(output->modeParam))
        throw Exception("Parameter is not determined! Function FindPageIndex()");
    const WorkMode mode = Mode();
    if (mode != WorkMode::Online && mode != WorkMode::File)
        return base;
    std::optional<std::uint16_t> value;
    {
        SyncWorkScope scope(*this);
        value = DeviceRoutines(Program(), *waiter_, *master_, mode).ReadWord(output->modeParam);
    }
    if (!value)
        return base;
    // The page it picks is read from the same state of the image.
    ContinueImageOperation();
    if (*value == 0)
        return 0;
    // A mode past the output's pages would name some other page.
    if (*value > output->pages) {
        WriteToLog(std::string(output->modeParam) + " = " + std::to_string(*value), LogError);
        return base;
    }
    return base + *value - 1;
}

void TForm1::ShowPage(int pageIndex)
{
    if (!run_.Ready() || pageIndex < 0 || pageIndex >= kPageCount)
        return;
    FinishStartUp();
    const WorkMode mode = Mode();
    RegisterPagesFeature& registers = features_.Registers();
    if (Tree::IsParValsPage(pageIndex)) {
        if (run_.TakePollListReport())
            registers.ReportUnavailablePollParams(UnavailablePollParams);
        if (mode == WorkMode::Offline)
            PageControl1->SetActivePageIndex(pageIndex);
        registers.EnableProfileControls(mode != WorkMode::Offline);
    }
    if (mode == WorkMode::Offline)
        return;
    if (Tree::IsCorioPage(pageIndex) || Tree::IsDspParamPage(pageIndex))
        TimerCorio->SetEnabled(registers.AutoRefreshChecked(pageIndex));

    CommunicationPlan* plan = &Program().OperationPlan;
    if (plan->busy.load() && !run_.OperationRuns())
        plan->busy.store(false); // nobody will handle that run any more
    if (!OperationPlanFree()) {
        run_.RetryWhenFree(pageIndex);
        return;
    }
    // The page asked for now replaces one still waiting for the plan.
    run_.CancelRetry();
    ResetPlan(plan);
    AddPageReads(Pages[pageIndex]);
    OptimizeReadPlan(plan, Program().PmParamsDescription);
    StartPlan(plan);
    if (plan->requestCount > 0) {
        run_.ShowAfterRead(pageIndex);
        StartOpTimer();
    } else {
        PageControl1->SetActivePageIndex(pageIndex);
        CurrentNode = TreeView1->Selected();
    }
}

void TForm1::TimerRetryTimer(TObject*)
{
    if (run_.InSyncWork() || !OperationPlanFree())
        return;
    const std::optional<int> retry = run_.TakeRetry();
    if (retry == WindowRunState::kRetryClick)
        TreeView1Click(this);
    else if (retry)
        ShowPage(*retry);
}

void TForm1::AddPageReads(TTabSheet* sheet)
{
    CommunicationPlan* plan = &Program().OperationPlan;
    ForEachBoxControl(sheet, true, [plan](TControl* control) {
        if (!PmDataControl->ComposeRequestToReadControl(plan, control))
            MmDataControl->ComposeRequestToReadControl(plan, control);
    });
}

void TForm1::UpdateControlsOnPage(TTabSheet* sheet)
{
    ProgramObjects& program = Program();
    FillingControlsScope filling;
    ForEachBoxControl(sheet, false, [&](TControl* control) {
        if (const std::string pm = PmDataControl->GetParamNameByControl(control); !pm.empty())
            PmDataControl->PutValueToControls(&program.PmParamsStorage, pm, true);
        else if (const std::string mm = MmDataControl->GetParamNameByControl(control); !mm.empty())
            MmDataControl->PutValueToControls(&program.DspParamsStorage, mm, true);
        // Every combo box's own handler follows the new value: a master shows
        // its dependents; the shared edit handler marks nothing while filling.
        auto* combo = dynamic_cast<TComboBox*>(control);
        if (combo && combo->OnChange)
            combo->OnChange(nullptr);
    });
    UnmarkPolledControls(sheet);
}

void TForm1::UnmarkPolledControls(TTabSheet* sheet)
{
    for (const TPageAutoUpdateList& record : PageAutoUpdateLists)
        if (!sheet || record.pageIndex == sheet->PageIndex())
            for (TControl* control : record.controls)
                control->SetEnabled(true);
}

void TForm1::AutoRefreshControlsOnPage(TTabSheet* sheet)
{
    if (!sheet)
        return;
    const TPageAutoUpdateList* list = nullptr;
    for (const TPageAutoUpdateList& record : PageAutoUpdateLists)
        if (record.pageIndex == sheet->PageIndex()) {
            list = &record;
            break;
        }
    if (!list || list->controls.empty())
        return;
    const std::vector<TControl*> controls = list->controls;
    FillingControlsScope filling;
    for (int i = 0; i < sheet->ControlCount(); ++i)
        if (auto* box = dynamic_cast<TGroupBox*>(sheet->Controls(i)))
            RefreshBox(box, controls);
}

void TForm1::RefreshBox(TGroupBox* box, const std::vector<TControl*>& controls)
{
    for (int i = 0; i < box->ControlCount(); ++i) {
        TControl* control = box->Controls(i);
        if (auto* inner = dynamic_cast<TGroupBox*>(control)) {
            RefreshBox(inner, controls);
            continue;
        }
        if (std::find(controls.begin(), controls.end(), control) == controls.end())
            continue;
        const std::string name = PmDataControl->GetParamNameByControl(control);
        if (name.empty())
            continue;
        PmDataControl->ParamValueToGui(&Program().PmParamsStorage, name, false);
        // A value the cycle did not read stays where it is, greyed: it is not the device's now.
        control->SetEnabled(ReadThisCycle(*this, name));
    }
}

void TForm1::ClearModifiedMarks(TTabSheet* sheet)
{
    if (sheet)
        ForEachBoxControl(sheet, false, [](TControl* control) { control->Tag = 0; });
}

void TForm1::BuildAutoUpdateLists()
{
    PageAutoUpdateLists.clear();
    for (const AutoUpdateRow& row : AutoUpdateTable()) {
        TPageAutoUpdateList record;
        record.pageIndex = Pages[PageIndexOf(row.sheet)]->PageIndex();
        for (std::string_view name : row.controls)
            record.controls.push_back(Sheets.Require(name));
        PageAutoUpdateLists.push_back(std::move(record));
    }
}

void TForm1::TreeView1Expanding(TObject*, TTreeNode* node, bool& allow)
{
    if (Mode() != WorkMode::Offline) {
        // Only a mouse expansion is followed by its own click; after a key
        // the next click is the user's next choice.
        run_.SkipNextTreeClick(TreeView1->InMouseClick());
        return;
    }
    allow = false;
    TreeView1->SetSelected(node);
    // Asked once the tree has finished with the toggle: connecting rebuilds the tree.
    QTimer::singleShot(0, this, [this] { OfferToGoOnline([this](TObject* sender) { TreeView1Click(sender); }); });
}
