/*
 * Refreshes the indicator fields and writes the indicator log whenever a plan completes under
 * Indicator. Attach comes first, since it sets host_, through which the other methods reach
 * controls, mode and log state. A change of a selector refreshes its own field at once, without
 * waiting for a cycle. Whether a value was read in the current cycle decides both the greying of a
 * field and what the log row is told about it.
 */
#include "pages/IndicatorPanel.h"

#include "comm/ProgramObjects.h"
#include "lib/IndicatorLog.h"
#include "lib/Journal.h"
#include "pages/ErrorsPage.h"
#include "pages/PageWidgets.h"
#include "window/MainState.h"
#include "window/model/IndicatorFields.h"
#include "platform/StringTable.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Label.h"
#include "resources/PageTextIds.h"
#include "comm/ThreadCom.h"

// The handlers capture this panel, so it must outlive the selectors and refreshers that can call
// them.
void IndicatorPanel::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    host_ = &host;
    for (int i = 0; i < static_cast<int>(host.IndicatorFields().size()); ++i)
        host.IndicatorFields()[i].selector->OnChange = [this, i](TObject*) { UpdateIndicator(i); };
    refreshers.Set(Indicator, [this](CommunicationPlan&) {
        RunRefresher(causes_, [this] {
            errors_.UpdateErrorIndicator();
            for (int i = 0; i < static_cast<int>(host_->IndicatorFields().size()); ++i)
                UpdateIndicator(i);
            if (host_->IndicatorLogOn())
                WriteIndicatorLogRow();
        });
    });
}

// It shares causes_ with the refresher set in Attach, so both paths report failures through the
// same record.
void IndicatorPanel::WriteUnreadCycleRow()
{
    RunRefresher(causes_, [this] {
        if (host_->IndicatorLogOn())
            WriteIndicatorLogRow();
    });
}

void IndicatorPanel::UpdateIndicator(int field)
{
    const IndicatorField& controls = host_->IndicatorFields()[static_cast<std::size_t>(field)];
    const int item = controls.selector->ItemIndex();
    // Room is reserved before the captions are set, so the new texts already find their place.
    ReserveRoom(field, item);
    const IndicatorTexts texts = IndicatorFieldTexts(item, Program().PmParamsStorage, PmValueText(*host_));
    controls.value->SetCaption(texts.value);
    controls.unit->SetCaption(texts.unit);
    // A value the last judged cycle did not read keeps its place, greyed; off
    // line the fields show no device value to tell apart.
    const bool known = item >= 0 && item < static_cast<int>(kIndicatorQuantities);
    // The test of known comes first and guards the table: an index of -1, for no selection, skips
    // the lookup and leaves the field enabled.
    const bool read = !known || host_->Mode() == WorkMode::Offline ||
                      ReadThisCycle(*host_, kIndicatorTable[static_cast<std::size_t>(item)].value);
    controls.value->SetEnabled(read);
    controls.unit->SetEnabled(read);
}

void IndicatorPanel::ReserveRoom(int field, int item)
{
    // Once per choice of quantity, language and binding: the value and the
    // unit then change pixels, not the window's layout.
    const bool known = item >= 0 && item < static_cast<int>(kIndicatorTable.size());
    const IndicatorQuantity* quantity = known ? &kIndicatorTable[static_cast<std::size_t>(item)] : nullptr;
    const ValueService* binding = quantity ? host_->ParamValueService(quantity->value) : nullptr;
    Room& room = rooms_[static_cast<std::size_t>(field)];
    // A fresh Room holds item -2, which differs even from the -1 of an empty selection, so the
    // first call for a field reserves room in any case.
    const Room now{item, SelectedLanguage, binding};
    if (room == now)
        return;
    room = now;
    // The placeholders are measured along with the real texts, so a value that becomes unknown
    // does not shift the layout.
    std::vector<std::string> values{kNoValueText};
    std::vector<std::string> units{kNoUnitText};
    if (quantity) {
        for (std::string& text : host_->WidestValueTexts(quantity->value))
            values.push_back(std::move(text));
        // A frequency has the fixed unit hertz; other kinds take the texts of their unit
        // parameter, and an empty unit name leaves just the placeholder.
        if (quantity->kind == IndicatorKind::Frequency)
            units.push_back(LoadStr(kTextHertz));
        else if (*quantity->unit)
            for (std::string& text : host_->WidestValueTexts(quantity->unit))
                units.push_back(std::move(text));
    }
    const IndicatorField& controls = host_->IndicatorFields()[static_cast<std::size_t>(field)];
    controls.value->ReserveRoomFor(values);
    controls.unit->ReserveRoomFor(units);
}

void IndicatorPanel::WriteIndicatorLogRow()
{
    if (IndicatorLogFile == nullptr)
        return;
    // Every switching-on since the last line asks for a header.
    if (IndicatorLogOpenings() != openingsSeen_) {
        // A count is compared, not an open flag, because a log switched off and on between two
        // rows would look open at both. Several openings in between still lead to one MarkOpened.
        openingsSeen_ = IndicatorLogOpenings();
        log_.MarkOpened();
    }
    const FileWriteResult written = log_.WriteRow(IndicatorLogFile, PmValueText(*host_), Now(),
                                                  [this](const std::string& name) { return ReadThisCycle(*host_, name); });
    if (written.ok)
        return;
    // Stopping at the first failed write keeps the next cycles from failing and journaling again.
    host_->StopIndicatorLog();
    WriteToLog(LoadStr(kTextIndicatorLogStopped) + written.reason, LogError);
}
