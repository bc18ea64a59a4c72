// What the stage handlers share: the status display, the wait that keeps the
// window painting, the error messages of the search, and the selection lists.
#include <QCoreApplication>
#include <chrono>

#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/WizardViewHelpers.h"

namespace {
// Paints and runs timers, but no click or key reaches a handler meanwhile.
void ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Pairs a result code with the id of the string that tells it.
struct CodeText {
    int code;
    int text;
};
constexpr int kSensorCheckCaption = 10170;
// The ids do not follow the order of the codes, so they are looked up instead of computed: code 1
// gives 10173, code 2 gives 10171.
constexpr CodeText kSensorCheckTexts[] = {{1, 10173}, {2, 10171}, {3, 10172}, {4, 10174}, {5, 10175}};
constexpr int kSensorCheckOther = 10176;
constexpr int kSearchCaption = 10180;
constexpr CodeText kSearchTexts[] = {{1, 10182}, {2, 10183}, {3, 10184}};
constexpr int kSearchOther = 10181;

// The array length is deduced, so tables of different sizes share this search. A code without an
// entry gets the fallback: 9 in the sensor check table gives 10176.
template <std::size_t N>
int TextOf(const CodeText (&table)[N], int code, int other)
{
    for (const CodeText& entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return other;
}

// Appends without clearing, so callers empty the list first or its entries would double.
void Fill(TComboBox* combo, const std::set<std::string>& values)
{
    for (const std::string& value : values)
        combo->AddItem(value);
}
} // namespace

// Every call needs a HideStatus, or the window stays disabled. Messages are processed at once
// because the caller goes on to work that may hold up painting.
void TMmConfigWizardFrm::ShowStatus(const std::string& text)
{
    statusForm->SetStatusText(text);
    setEnabled(false);
    ProcessPendingMessages();
}

void TMmConfigWizardFrm::HideStatus()
{
    // Clicks and keys held back during the wait reach the window while it is
    // still disabled, which drops them: none of them acts after the operation.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    setEnabled(true);
    statusForm->Hide();
    ProcessPendingMessages();
}

// Checks the clock in steps of about 10 ms and can overrun by one such round. Timers still run
// meanwhile, so a timer handler may be entered during the wait.
void TMmConfigWizardFrm::WaitMs(unsigned ms)
{
    const std::uint64_t end = clock_.Milliseconds() + ms;
    while (clock_.Milliseconds() < end) {
        ProcessPendingMessages();
        clock_.Sleep(std::chrono::milliseconds(10));
    }
}

void TMmConfigWizardFrm::ShowSensorCheckError(int code)
{
    Dialogs().MessageBox(LoadStdString(TextOf(kSensorCheckTexts, code, kSensorCheckOther)),
                         LoadStdString(kSensorCheckCaption), MB_OK | MB_ICONSTOP);
}

// Code 0 stands for success: no box appears and the result is true. Other codes are shown and give
// false.
bool TMmConfigWizardFrm::ShowConfigSearchError(int code)
{
    if (code == 0)
        return true;
    Dialogs().MessageBox(LoadStdString(TextOf(kSearchTexts, code, kSearchOther)), LoadStdString(kSearchCaption),
                         MB_OK | MB_ICONSTOP);
    return false;
}

// Refills the top list from column 0 and empties what hangs on it. The radio buttons are not
// covered; the stage handler unchecks them itself.
void TMmConfigWizardFrm::ResetSensorSelection()
{
    std::set<std::string> manufacturers;
    pmConfigsTable.GetFieldValues(0, &manufacturers);
    ClearManufacturers();
    FillManufacturers(manufacturers);
    ClearTypesizes();
    ClearConfigurations();
    ClearSerialNumber();
}

void TMmConfigWizardFrm::FillManufacturers(const std::set<std::string>& values)
{
    Fill(cbbManufacturer, values);
    SelectNoneAndNotify(cbbManufacturer);
}

// These three leave the pick alone, and their callers follow with SelectNoneAndNotify;
// FillManufacturers includes that step.
void TMmConfigWizardFrm::FillTypesizes(const std::set<std::string>& values) { Fill(cbbTypesize, values); }
void TMmConfigWizardFrm::FillConfigurations(const std::set<std::string>& values) { Fill(cbbConfiguration, values); }
void TMmConfigWizardFrm::FillModifications(const std::set<std::string>& values) { Fill(cbbModification, values); }
void TMmConfigWizardFrm::ClearManufacturers() { cbbManufacturer->ClearItems(); }
void TMmConfigWizardFrm::ClearTypesizes() { cbbTypesize->ClearItems(); }
void TMmConfigWizardFrm::ClearModifications() { cbbModification->ClearItems(); }
void TMmConfigWizardFrm::ClearFilters() { cbbFilter->ClearItems(); }
void TMmConfigWizardFrm::ClearSerialNumber() { edtSerialNumber->SetText(""); }

// The commentary describes the configuration picked, so it goes when the list does.
void TMmConfigWizardFrm::ClearConfigurations()
{
    cbbConfiguration->ClearItems();
    redtConfigurationCommentary->ClearLines();
}

// An empty list is left without a notification, so its change handler does not run then.
void TMmConfigWizardFrm::SelectNoneAndNotify(TComboBox* combo)
{
    if (combo->ItemCount() == 0)
        return;
    combo->SetItemIndex(-1);
    Fire(combo->OnChange, this);
}

// A missing filter row, or one with fewer than 19 fields, leaves the list unfilled.
void TMmConfigWizardFrm::FillFilters(const TGridRecord* filterRow, const std::set<std::string>& ids)
{
    if (filterRow == nullptr || filterRow->GetFieldsCount() < 19)
        return;
    // Follows the position in the list, which is right only if the list was empty at the start.
    // For ids 3, 5 and 7 and a row with id 5, entry 1 is selected.
    int index = 0;
    for (const std::string& id : ids) {
        cbbFilter->AddItem(id);
        if (id == filterRow->GetField(0)) {
            cbbFilter->SetItemIndex(index);
            // Called directly so that the grids show the selected filter at once. The handler
            // ignores its sender, so null will do.
            cbbFilterChange(nullptr);
        }
        ++index;
    }
}

void TMmConfigWizardFrm::AddSignalToChart(TChart* chart, const NamedSignal& signal) { AddSignalSeries(chart, signal); }

void TMmConfigWizardFrm::UncheckButtons(TRadioButton* a, TRadioButton* b)
{
    UncheckRadioButton(a);
    UncheckRadioButton(b);
}
