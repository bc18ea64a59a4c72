// What keeps the wizard's page controls in step: the choices the MMI map
// refuses, the flow-direction and totalizer-state mirrors, the totalizer
// resets and the low-flow cutoff page.
#include <QColor>
#include <QTimer>

#include "app/BindingTables.h"
#include "window/MainState.h"
#include "app/MmiForm.h"
#include "comm/ProgramObjects.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {
// Connects the controls that depend on each other and keeps the parameter store and the display in
// agreement. WirePageHandlers installs the handlers; from then on a user's choice runs through
// RefusingComboChange, the mirrors or the reset handler. RefreshAdaptableCombos rebuilds the unit
// lists for a given page, using the same steps as the change handler. Totalizer resets go into
// store_ first, and UpdateTotalValue then recalculates the total and shows it. FillPreviousValues
// works from the program's own storage instead of store_.
constexpr int kTextResetTotal = 205;
constexpr int kTextWarningCaption = 28;
constexpr int kFlowCutoffPage = 12;
// Pages 8 to 11 belong to totalizers 1 to 4, in that order.
constexpr int kFirstTotalPage = 8;
// Each name serves both to find the combo and as the key in refusing_, so a combo wired to
// RefusingComboChange must be listed here.
constexpr const char* kRefusingCombos[] = {"ComboMassFlow_Units", "ComboFloatByteOrder", "ComboVolumeFlow_Units",
                                           "ComboFCutoff_Assign"};

// Control names of one totalizer page. The prev names are the labels in the fourth column, filled
// by FillPreviousValues.
struct TotalizerControls {
    const char* assign;
    const char* unit;
    const char* zero;
    const char* prevAssign;
    const char* prevUnit;
    const char* prevTotal;
};
// Indexed by the totalizer's number less one: number 3 uses entry 2.
constexpr TotalizerControls kTotalizerControls[] = {
    {"ComboTotal1_Assign", "ComboTotal1_Units", "ComboTotal1_Zero", "Label_PrevSumAssign1", "Label_PrevSumUnits1",
     "Label_PrevTotal1Val"},
    {"ComboTotal2_Assign", "ComboTotal2_Units", "ComboTotal2_Zero", "Label_PrevSumAssign2", "Label_PrevSumUnits2",
     "Label_PrevTotal2Val"},
    {"ComboTotal3_Assign", "ComboTotal3_Units", "ComboTotal3_Zero", "Label_PrevSumAssign3", "Label_PrevSumUnits3",
     "Label_PrevTotal3Val"},
    {"ComboTotal4_Assign", "ComboTotal4_Units", "ComboTotal4_Zero", "Label_PrevSumAssign4", "Label_PrevSumUnits4",
     "Label_PrevTotal4Val"},
};
} // namespace

// Needs the page controls to exist, since it looks them up and sets their handlers directly.
void TForm_MMI::WirePageHandlers()
{
    for (const char* name : kRefusingCombos) {
        auto* combo = Find<TComboBox>(name);
        refusing_.emplace(name, TMmiRefusingChoice(name));
        // Entering passes on the index shown before the user picks, so the choice knows it when
        // Select is called. The combo is captured as a pointer and must live as long as its
        // handlers.
        combo->OnEnter = [this, combo](TObject*) { refusing_.at(combo->Name()).Enter(combo->ItemIndex()); };
        combo->OnChange = [this, combo](TObject*) { RefusingComboChange(combo); };
    }
    // The mirrors are hidden and disabled on their page, so this handler is how they follow the
    // user's choice.
    Find<TComboBox>("ComboTotal1_Mode")->OnChange = [this](TObject*) {
        const int index = Find<TComboBox>("ComboTotal1_Mode")->ItemIndex();
        for (const char* mirror : {"ComboTotal2_Mode", "ComboTotal3_Mode", "ComboTotal4_Mode"})
            Find<TComboBox>(mirror)->SetItemIndex(index);
    };
    // Mass and volume totalizers start and stop together; 3 and 4 stay active.
    Find<TComboBox>("ComboTotal1State")->OnChange = [this](TObject*) {
        Find<TComboBox>("ComboTotal2State")->SetItemIndex(Find<TComboBox>("ComboTotal1State")->ItemIndex());
    };
    for (int number = 1; number <= 4; ++number) {
        auto* zero = Find<TComboBox>(kTotalizerControls[number - 1].zero);
        // The number and the combo are captured by value, as both are loop variables that are gone
        // when the handler runs.
        zero->OnChange = [this, number, zero](TObject*) {
            // An empty selection has index -1, which would become 65535 as an unsigned 16-bit
            // value; max turns it into 0, the first item.
            SetMmiTotalReset(store_, number, static_cast<std::uint16_t>(std::max(zero->ItemIndex(), 0)));
            UpdateTotalValue(number);
        };
    }
}

// Colours the items only; they can still be picked, and RefusingComboChange then rejects them. The
// combos must be filled first, as the colour is stored with each item.
void TForm_MMI::MarkRefusedItems()
{
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (const char* name : kRefusingCombos) {
        auto* combo = Find<TComboBox>(name);
        for (int i = 0; i < combo->ItemCount(); ++i)
            if (IsMmiItemRefused(name, i))
                combo->setItemData(i, grey, Qt::ForegroundRole);
    }
}

void TForm_MMI::RefusingComboChange(TComboBox* combo)
{
    const int picked = combo->ItemIndex();
    // Select returns the index to keep, which equals the picked one if it was accepted.
    const int kept = refusing_.at(combo->Name()).Select(picked);
    if (kept != picked) {
        combo->SetItemIndex(kept);
        // The list opens again so that the user picks an item the map allows.
        QTimer::singleShot(0, combo, [combo] {
            // The call comes from the event loop, by which time the page may have changed; a
            // hidden combo must not open its list.
            if (combo->isVisible())
                combo->showPopup();
        });
    }
    // Runs after a refusal too, and then works with the index that was put back.
    if (combo->Name() == "ComboFCutoff_Assign") {
        ShowCutoffLabels();
        // The unit list depends on the assignment, so it is refilled before SyncCutoffUnits
        // selects an entry in it.
        TDataControl::FillAdaptableComboBox(combo, Find<TComboBox>("ComboFCutoff_Units"), MmiAdaptableMenu(0));
        SyncCutoffUnits();
    }
}

void TForm_MMI::RefreshAdaptableCombos(int page)
{
    if (page == kFlowCutoffPage) {
        ShowCutoffLabels();
        TDataControl::FillAdaptableComboBox(Find<TComboBox>("ComboFCutoff_Assign"),
                                            Find<TComboBox>("ComboFCutoff_Units"), MmiAdaptableMenu(0));
        SyncCutoffUnits();
        return;
    }
    // Page 9 gives number 2. Pages outside 8 to 11 give a number outside 1 to 4 and have nothing
    // to refresh.
    const int number = page - kFirstTotalPage + 1;
    if (number < 1 || number > 4)
        return;
    const TotalizerControls& t = kTotalizerControls[number - 1];
    TDataControl::FillAdaptableComboBox(Find<TComboBox>(t.assign), Find<TComboBox>(t.unit), MmiAdaptableMenu(number));
}

void TForm_MMI::ShowCutoffLabels()
{
    const int assign = Find<TComboBox>("ComboFCutoff_Assign")->ItemIndex();
    // Index 1 is mass and 2 is volume. For another index, or none, the labels stay as they are.
    if (assign != 1 && assign != 2)
        return;
    const bool mass = assign == 1;
    Find<TLabel>("Label_MFCutoffUnit_text")->SetVisible(mass);
    Find<TLabel>("Label_MFCutoffLevel_text")->SetVisible(mass);
    Find<TLabel>("Label_VFCutoffUnit_text")->SetVisible(!mass);
    Find<TLabel>("Label_VFCutoffLevel_text")->SetVisible(!mass);
}

// The cutoff has no unit of its own to choose: its combo is disabled, and the index follows from
// the assignment and the flow units in store_.
void TForm_MMI::SyncCutoffUnits()
{
    const int index = MmiCutoffUnitIndex(Find<TComboBox>("ComboFCutoff_Assign")->ItemIndex(),
                                         store_.GetValue("UnitMassFlow").AsUShort(),
                                         store_.GetValue("UnitVolumeFlow").AsUShort());
    // A negative index means there is no matching unit, and the present selection stays.
    if (index >= 0)
        Find<TComboBox>("ComboFCutoff_Units")->SetItemIndex(index);
}

void TForm_MMI::UpdateTotalValue(int number)
{
    // Has to come before the display calls below, which read the total from store_.
    UpdateMmiTotalValue(store_, Program().PmParamsStorage, number);
    const MmiTotalizer& t = MmiTotalizerOf(number);
    // Lives to the end of the method, so both writes to the controls fall within it.
    FillingControlsScope filling;
    data_->ParamValueToGui(&store_, t.total, true);
    // The overflow counter is shown only if the table has a binding for it.
    if (data_->GetValueService(t.overflow) != nullptr)
        data_->ParamValueToGui(&store_, t.overflow, true);
}

// Asks only when the stored values call for it; an answer other than Yes leaves the store
// unchanged.
void TForm_MMI::OfferTotalReset(int number)
{
    if (!ShouldOfferMmiTotalReset(store_, Program().PmParamsStorage, number))
        return;
    if (Dialogs().MessageBox(LoadStr(kTextResetTotal), LoadStr(kTextWarningCaption), MB_YESNO | MB_ICONINFORMATION) !=
        IDYES)
        return;
    // The same value the reset combo's handler stores for its second item.
    SetMmiTotalReset(store_, number, 1);
    UpdateTotalValue(number);
}

void TForm_MMI::FillPreviousValues()
{
    const TParametersStorage& pm = Program().PmParamsStorage;
    for (int number = 1; number <= 4; ++number) {
        const TotalizerControls& c = kTotalizerControls[number - 1];
        const MmiTotalizer& t = MmiTotalizerOf(number);
        const auto text = [&](const char* name, unsigned flags) {
            // Without the main window's table there is nothing to format with, so the labels
            // become empty instead of keeping old texts.
            return PmDataControl != nullptr ? PmDataControl->ParamValueToText(&pm, name, flags) : std::string();
        };
        Find<TLabel>(c.prevAssign)->SetCaption(text(t.assign, 0));
        Find<TLabel>(c.prevUnit)->SetCaption(text(t.unit, 0));
        Find<TLabel>(c.prevTotal)->SetCaption(text(t.total, kTextDisplay));
    }
}
