#include "pages/IndicatorPanel.h"

#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "lib/IndicatorLog.h"
#include "lib/Journal.h"
#include "pages/ErrorsPage.h"
#include "pages/PageWidgets.h"
#include "window/model/IndicatorFields.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

void IndicatorPanel::Attach(TForm1& form, CompletionRefreshers& refreshers)
{
    form_ = &form;
    for (int i = 0; i < static_cast<int>(form.Indicators.size()); ++i)
        form.Indicators[i].selector->OnChange = [this, i](TObject*) { UpdateIndicator(i); };
    refreshers.Set(Indicator, [this](CommunicationPlan&) {
        RunRefresher(causes_, [this] {
            errors_.UpdateErrorIndicator();
            for (int i = 0; i < static_cast<int>(form_->Indicators.size()); ++i)
                UpdateIndicator(i);
            // The status panel's text is the sign that the log is on.
            if (!form_->StatusBar1->PanelText(3).empty())
                WriteIndicatorLogRow();
        });
    });
}

void IndicatorPanel::UpdateIndicator(int field)
{
    const IndicatorField& controls = form_->Indicators.at(static_cast<std::size_t>(field));
    const IndicatorTexts texts =
        IndicatorFieldTexts(controls.selector->ItemIndex(), Program().PmParamsStorage, PmValueText());
    controls.value->SetCaption(texts.value);
    controls.unit->SetCaption(texts.unit);
}

void IndicatorPanel::WriteIndicatorLogRow()
{
    if (IndicatorLogFile == nullptr)
        return;
    // Every switching-on since the last line asks for a header.
    if (IndicatorLogOpenings() != openingsSeen_) {
        openingsSeen_ = IndicatorLogOpenings();
        log_.MarkOpened();
    }
    const FileWriteResult written = log_.WriteRow(IndicatorLogFile, PmValueText(), Now());
    if (written.ok)
        return;
    form_->MenuLogInd->SetChecked(false);
    form_->MenuLogIndClick(form_->MenuLogInd);
    WriteToLog(LoadStr(kTextIndicatorLogStopped) + written.reason, LogError);
}
