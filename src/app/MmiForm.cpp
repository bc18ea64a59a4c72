/*
 * Runs a paged wizard over a working copy of the device's parameters. Execute binds the controls,
 * reads every bound parameter in one run and copies the main store into the working one; the pages
 * then fill from that copy and store back into it when left. Next and Previous both go through
 * LeavePage and GoTo, with page-specific steps between them. The result page writes the copy to
 * the device, and the final page puts it into the main store, switching the device's map first if
 * asked.
 */
#include "app/MmiForm.h"

#include <set>

#include "app/AccessGate.h"
#include "app/BindingTables.h"
#include "window/DeviceRoutines.h"
#include "window/MainState.h"
#include "app/MainWindowLink.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "comm/ReplyProcessing.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "services/InPlaceRun.h"
#include "services/WriteRights.h"

TForm_MMI* Form_MMI = nullptr;

namespace {
constexpr int kTextFinish = 24;
constexpr int kTextNext = 25;
constexpr int kTextWrite = 26;
constexpr int kTextErrorCaption = 27;
constexpr int kTextWarningCaption = 28;
constexpr int kTextTimeout = 115;
constexpr int kTextReadIncomplete = 122;
constexpr int kTextSkipStages = 203;
constexpr int kTextWriteFailed = 204;
constexpr int kTextIntroComment = 55;
constexpr int kTextPageHint = 260; // + page index, pages 1 to 17
constexpr int kResultPanelHeight = 220;

std::string Text(int id) { return LoadStr(id); }

// The target keeps its own description; values and stamps come from the source.
void CopyParamsStorage(TParametersStorage& target, const TParametersStorage& source)
{
    target.Clear();
    for (const std::string& name : source.GetNames()) {
        target.SetValue(name, source.GetValue(name));
        target.SetTime(name, source.GetTime(name));
    }
}

// Only addresses are handed over, so the links must not outlive the program's objects or the
// window.
InPlaceLinks Links(const IMainWindowLink& window)
{
    ProgramObjects& program = Program();
    return {&program.OperationPlan, &program.Composers, &window.Waiter()};
}

bool IsLabel(TControl* control) { return dynamic_cast<TLabel*>(control) != nullptr; }
} // namespace

// The binding table and the working store share the program's parameter description; controls do
// not exist yet, so the handlers are wired inside the deferred build.
TForm_MMI::TForm_MMI(QWidget* owner, IMainWindowLink& window)
    : TForm("Form_MMI", owner), window_(window),
      data_(std::make_unique<TPmDataControl>(&Program().PmParamsDescription)), store_(&Program().PmParamsDescription)
{
    Form_MMI = this;
    BuildContentsWhenNeeded([this] {
        BuildFrame();
        ApplyCaptions();
        WirePageHandlers();
        ButtonNext->OnClick = [this](TObject* sender) { ButtonNextClick(sender); };
        ButtonPrev->OnClick = [this](TObject* sender) { ButtonPrevClick(sender); };
        ButtonCancel->OnClick = [this](TObject* sender) { ButtonCancelClick(sender); };
    });
}

TForm_MMI::~TForm_MMI()
{
    // A later instance may have taken over the global pointer; only the one it still names may
    // clear it.
    if (Form_MMI == this)
        Form_MMI = nullptr;
}

int TForm_MMI::Execute()
{
    EnsureBuilt();
    ProgramObjects& program = Program();
    configWritten_ = false;
    deviceChanged_ = false;
    // The table is bound afresh on each run, and before the adaptable menus, which throw if a unit
    // parameter has no binding.
    data_->Clear();
    BindMmiControls(*this, *data_, PmDataControl);
    InitAdaptableMenuMmi(*data_);
    // A stage whose parameter the level may not write shows the device's value only.
    ShowWriteRights(*data_, AccessLevel);

    // One read of every bound parameter of every page; a parameter bound to
    // several controls is read once.
    const bool read = RunInPlace(Links(window_), [&](CommunicationPlan* plan) {
        std::set<std::string> composed;
        for (const auto& page : pageControls_)
            for (TControl* control : page)
                if (const std::string name = data_->GetParamNameByControl(control);
                    !name.empty() && composed.insert(name).second)
                    data_->ComposeRequestToReadControl(program.Composers, plan, control);
        OptimizeReadPlan(plan, program.PmParamsDescription);
    });
    // Must come before the copy below: it moves the answers into the value stores. It also runs
    // after an incomplete read, before the wizard gives up.
    window_.PlanCompleted(&program.OperationPlan);
    if (!read) {
        Dialogs().MessageBox(Text(kTextReadIncomplete), MessageCaption, MB_OK | MB_ICONERROR);
        return mrCancel;
    }
    // From here on the pages edit this copy, so Cancel can drop the edits without undoing anything
    // in the main store.
    CopyParamsStorage(store_, program.PmParamsStorage);
    {
        FillingControlsScope filling;
        data_->FillComboBoxes(SelectedLanguage);
        MarkRefusedItems();
    }
    ResetForm();
    // Follows ResetForm, which fills the table's names; the new values wait until the result page
    // is entered.
    FillResultOldValues();
    return ShowModal();
}

void TForm_MMI::ResetForm()
{
    // With the tabs hidden, the user moves by the buttons alone, whose handlers store a page
    // before leaving it.
    for (TTabSheet* sheet : Sheets)
        sheet->SetTabVisible(false);
    ButtonPrev->SetEnabled(false);
    ButtonNext->SetEnabled(true);
    ButtonCancel->SetEnabled(true);
    RadioButton_LongVer->SetChecked(true);
    RadioButton_SwitchNow->SetChecked(true);
    PageControl_MMI->SetActivePageIndex(0);
    ButtonNext->SetCaption(Text(kTextNext));
    configWritten_ = false;
    PanelWithResultTable->SetVisible(false);
    PanelWithResultTable->SetHeight(kResultPanelHeight);
    StringGridResults->SetHeight(kResultPanelHeight - 40);
    LabelAdditionalComment1->SetCaption(Text(251));
    LabelAdditionalComment2->SetCaption(Text(252));
    LabelAdditionalComment3->SetCaption(Text(250));
    WrapRadioCaptions(); // the captions follow the language
    FillPreviousValues();
    ShowPageTexts(0);
    FillResultNames();
}

// The hint's number is derived from the page: page 3 shows text 260 + 3 = 263, while page 0 takes
// text 55.
void TForm_MMI::ShowPageTexts(int page)
{
    LabelTitle->SetCaption(MmiPageTitle(page, Text));
    LabelSubtitle->SetCaption(Text(MmiSubtitleText(page)));
    // The intro's comment is its own text; the stages show their hints.
    LabelComment->SetCaption(Text(page == 0 ? kTextIntroComment : kTextPageHint + page));
}

// Fills the page before showing it. It does not store the page being left: callers run LeavePage
// first, or those edits are lost.
void TForm_MMI::GoTo(int page)
{
    ShowPageTexts(page);
    EnterPage(page);
    PageControl_MMI->SetActivePageIndex(page);
    if (page == 0 || page == kMmiFinalPage)
        ButtonPrev->SetEnabled(false);
}

void TForm_MMI::EnterPage(int page)
{
    FillingControlsScope filling;
    // The dependent unit box gets the list of the stored assignment before it
    // takes the stored unit, whatever the page's control order.
    for (TControl* control : pageControls_[page]) {
        const std::string name = data_->GetParamNameByControl(control);
        // rfind from position 0 is a prefix test: "SumAssign1" matches, a name with the same text
        // further in does not.
        if (name.rfind("SumAssign", 0) == 0 || name == "AssLowFlow_CutOff") {
            data_->ParamValueToGui(&store_, name, true);
            RefreshAdaptableCombos(page);
        }
    }
    for (TControl* control : pageControls_[page])
        if (const std::string name = data_->GetParamNameByControl(control); !name.empty())
            data_->ParamValueToGui(&store_, name, true);
    if (page == 12)
        SyncCutoffUnits(); // the unit follows the stored assignment at once
    // Runs after the fill, so that each refusing box, on whatever page, takes the item now shown
    // as its starting choice.
    for (auto& [name, choice] : refusing_)
        if (auto* combo = Find<TComboBox>(name))
            choice.Enter(combo->ItemIndex());
    if (page == kMmiResultPage)
        FillResultNewValues();
}

// If an edit throws, the controls before it in creation order are already stored; leaving the page
// again simply stores them anew.
void TForm_MMI::LeavePage(int page)
{
    for (TControl* control : pageControls_[page])
        if (!IsLabel(control))
            if (const std::string name = data_->GetParamNameByControl(control); !name.empty())
                StoreControlValue(name, control);
}

void TForm_MMI::StoreControlValue(const std::string& name, TControl* control)
{
    const TParametersDescription& map = Program().PmParamsDescription;
    // What the level may not write keeps the value read.
    if (!map.IsParamDefined(name) || !MayWriteParam(map, name, AccessLevel))
        return;
    // A menu's stored value is its item index: choosing the third item stores 2.
    if (auto* combo = dynamic_cast<TComboBox*>(control)) {
        // A box that shows no item keeps the value read: writing its -1 would
        // send 65535 to the device.
        if (combo->ItemIndex() >= 0)
            store_.SetShortValue(name, static_cast<std::int16_t>(combo->ItemIndex()));
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
        // The conversion comes before the store, so text that does not convert leaves the former
        // value in place.
        store_.SetValue(name, MmiEditValue(edit->Text()));
    }
}

// Stores the page, does the step that belongs to it, then moves on. A return inside the switch
// keeps the current page, so a refused question or a failed write can be tried again.
void TForm_MMI::ButtonNextClick(TObject*)
{
    const int page = PageControl_MMI->ActivePageIndex();
    LeavePage(page); // an edit that does not convert throws: the page stays
    int target = page + 1;
    switch (page) {
    case 0:
        // The short way jumps over the stages and the result page: no fixed values are applied and
        // no configuration is written. Any answer but Yes stays on the intro.
        if (RadioButton_ShortVer->Checked()) {
            if (Dialogs().MessageBox(Text(kTextSkipStages), Text(kTextWarningCaption),
                                     MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
                return;
            target = kMmiFinalPage;
            ButtonCancel->SetEnabled(false);
            ButtonNext->SetCaption(Text(kTextFinish));
        } else {
            // Applied each time the intro is left for the stages, including after the user has
            // come back to it.
            ApplyMmiFixedValues(store_);
            ButtonPrev->SetEnabled(true);
        }
        break;
    case 3: DeriveMmiTotalUnits(store_); break;
    case 8:
    case 9:
    case 10:
    // Pages 8 to 11 map to totals 1 to 4: page 10 gives 10 - 7 = 3.
    case 11: OfferTotalReset(page - 7); break;
    case kMmiLastWrittenPage:
        // Done before GoTo, so the page entered next finds the copied unit already in the working
        // store.
        CopyMmiPressureUnit(store_);
        ButtonNext->SetCaption(Text(kTextWrite));
        PanelWithResultTable->SetVisible(true);
        break;
    case kMmiResultPage:
        if (!WritePages()) {
            Dialogs().MessageBox(Text(kTextWriteFailed), Text(kTextErrorCaption), MB_OK | MB_ICONERROR);
            return;
        }
        // Set only after a full success; Cancel goes too, since the device now holds the new
        // values.
        configWritten_ = true;
        PanelWithResultTable->SetVisible(false);
        ButtonNext->SetCaption(Text(kTextFinish));
        ButtonCancel->SetEnabled(false);
        break;
    case kMmiFinalPage: FinishOnFinalPage(); return;
    default: break;
    }
    GoTo(target);
}

void TForm_MMI::ButtonPrevClick(TObject*)
{
    const int page = PageControl_MMI->ActivePageIndex();
    if (page == 0 || page == kMmiFinalPage)
        return;
    // Going back stores the page as well, so edits survive, and an edit that does not convert
    // blocks this way too.
    LeavePage(page);
    if (page == 1)
        ButtonPrev->SetEnabled(false);
    // Undoes what leaving the last written page set up; going forward again restores the caption
    // and the panel.
    if (page == kMmiResultPage) {
        ButtonNext->SetCaption(Text(kTextNext));
        PanelWithResultTable->SetVisible(false);
    }
    GoTo(page - 1);
}

void TForm_MMI::ButtonCancelClick(TObject*) { SetModalResult(mrCancel); }

bool TForm_MMI::WritePages()
{
    const MmiWriteOutcome outcome = WriteMmiPages(Links(window_), store_, Program().PmParamsStorage, AccessLevel);
    JournalRefusedWrites(outcome.refused);
    // Set before the outcome is judged: a run that failed halfway may already have changed some of
    // the device's settings.
    deviceChanged_ = true;
    CommunicationPlan& plan = Program().OperationPlan;
    // Success needs both checks: the write run's own result and no failed reply in the plan it
    // used.
    const unsigned failed = PostProcessing(&plan, Program().PmParamsDescription);
    if (outcome.ok && failed == 0)
        return true;
    WriteToLog(Text(kTextTimeout), LogError);
    return false;
}

void TForm_MMI::FinishOnFinalPage()
{
    ProgramObjects& program = Program();
    if (RadioButton_SwitchNow->Checked()) {
        // The master is dereferenced, so the window must have started its worker before this
        // choice is taken.
        DeviceRoutines routines(program, window_.Waiter(), *window_.Master(), window_.Mode());
        const bool switched = routines.WriteModbusMapMode(1);
        PostProcessing(&program.OperationPlan, program.PmParamsDescription);
        // A failed switch leaves the page open and the main store without the working copy; the
        // user can retry or choose to switch later.
        if (!switched) {
            Dialogs().MessageBox(Text(kTextWriteFailed), Text(kTextErrorCaption), MB_OK | MB_ICONERROR);
            return;
        }
        // The switch stored the new map mode in the main store; it stays so.
        store_.SetUShortValue("ModbusMapMode", 1);
        // The copy clears the main store first; without the mode set above, the one read at the
        // start would come back.
        CopyParamsStorage(program.PmParamsStorage, store_);
        SetModalResult(mrOk);
        return;
    }
    // Switching later still takes over the working copy but returns 2, as Cancel does;
    // IsConfigWritten tells whether a write succeeded.
    CopyParamsStorage(program.PmParamsStorage, store_);
    SetModalResult(mrCancel);
}
