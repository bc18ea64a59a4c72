/*
 * Edits the serial link settings and searches for a device over addresses or over ports. The
 * controls hold the working copy: Fields() reads them, ShowFields() writes them back, and thin
 * members pass that snapshot to the shared free functions of the same names, which work with the
 * active setup or the settings file. Each search is a chain of single timer steps, so the window
 * can react between tries, and the caption of its button doubles as the flag that it is running.
 * The port list is built from the ports the machine reported and from the paths kept through
 * KeepPort.
 */
#include "app/SetupComForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QSerialPortInfo>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/LinkSettings.h"
#include "comm/PortSearch.h"
#include "comm/ProgramObjects.h"
#include "comm/SerialPort.h"
#include "comm/SerialPortPath.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

// Null until the constructor stores the form here, so code that may run earlier has to test it.
TFormSetupCom* FormSetupCom = nullptr;

namespace {
constexpr int kPortRefusedText = 3307;

// Qt's port locations are handed over together with the "/dev" directory, and ListSerialPorts
// makes one list of the two sources.
std::vector<std::string> PortsOfThisMachine()
{
    std::vector<std::string> reported;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        reported.push_back(info.systemLocation().toStdString());
    return ListSerialPorts("/dev", reported);
}

int MessageBox(const std::string& text, unsigned flags) { return Dialogs().MessageBox(text, LoadStr(50), flags); }
} // namespace

// The port source is a replaceable function member, set here to the real machine's list;
// FillPortList also copes with an empty one.
TFormSetupCom::TFormSetupCom(QWidget* owner) : TForm("FormSetupCom", owner), ListSystemPorts(&PortsOfThisMachine)
{
    FormSetupCom = this;
    auto* outer = new QVBoxLayout(this);
    // The window takes the size its layout asks for and cannot be resized by the user.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, 170);

    LabelFind = new TLabel(this, "LabelFind");
    EditAddress = new TEdit(this, "EditAddress");
    EditAddress->SetText("1");
    ButtonSearch = new TButton(this, "ButtonSearch");
    grid->addWidget(LabelFind, 0, 0);
    grid->addWidget(EditAddress, 0, 1);
    grid->addWidget(ButtonSearch, 0, 2);

    LabelManual = new TLabel(this, "LabelManual");
    ComboBoxManual = new TComboBox(this, "ComboBoxManual");
    // Linux users name a port by its path: the list offers what is found, and
    // any other path may be typed. No completion: a path is taken as typed.
    ComboBoxManual->setEditable(true);
    // Typed text is not added to the list by the combo itself; KeepPort decides which paths are
    // remembered.
    ComboBoxManual->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxManual->setCompleter(nullptr);
    ButtonSearchPort = new TButton(this, "ButtonSearchPort");
    grid->addWidget(LabelManual, 1, 0);
    grid->addWidget(ComboBoxManual, 1, 1);
    grid->addWidget(ButtonSearchPort, 1, 2);

    Label1 = new TLabel(this, "Label1");
    ComboBaudRate = new TComboBox(this, "ComboBaudRate");
    ComboBaudRate->SetItems({"1200", "2400", "4800", "9600", "14400", "19200", "28800", "38400", "57600", "115200"});
    // Index 9 is the last of the ten rates, 115200. Inserting a rate before it would shift this
    // default.
    ComboBaudRate->SetItemIndex(9);
    grid->addWidget(Label1, 2, 0);
    grid->addWidget(ComboBaudRate, 2, 1);

    Label2 = new TLabel(this, "Label2");
    EditAnsDelay = new TEdit(this, "EditAnsDelay");
    EditAnsDelay->SetText("100");
    Label3 = new TLabel(this, "Label3");
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(EditAnsDelay, 3, 1);
    grid->addWidget(Label3, 3, 2);
    outer->addLayout(grid);

    RadioGroupParity = new TRadioGroup(this, "RadioGroupParity");
    RadioGroupParity->SetColumns(3);
    outer->addWidget(RadioGroupParity);

    // Set only from the settings file: never shown.
    IsMMChk = new TCheckBox(this, "IsMMChk");
    GroupBox3 = new TGroupBox(this, "GroupBox3");
    // Children of GroupBox3, so hiding the group hides them too. Fields() still reads them, which
    // makes two stop bits the default until other settings are shown.
    RadioButton1StopBit = new TRadioButton(GroupBox3, "RadioButton1StopBit");
    RadioButton2StopBits = new TRadioButton(GroupBox3, "RadioButton2StopBits");
    RadioButton2StopBits->SetChecked(true);
    for (TControl* hidden : std::initializer_list<TControl*>{IsMMChk, GroupBox3}) {
        hidden->SetVisible(false);
        hidden->SetEnabled(false);
    }

    auto* buttons = new QHBoxLayout;
    ButtonInit = new TButton(this, "ButtonInit");
    ButtonSave = new TButton(this, "ButtonSave");
    Button3 = new TButton(this, "Button3");
    // Enter triggers Button3, which applies the settings without writing them to the settings
    // file.
    Button3->SetDefault(true);
    buttons->addWidget(ButtonInit);
    buttons->addStretch(1);
    buttons->addWidget(ButtonSave);
    buttons->addWidget(Button3);
    outer->addLayout(buttons);

    TimerSearch = new TTimer(this, "TimerSearch");
    TimerSearchPort = new TTimer(this, "TimerSearchPort");
    // Both timers start switched off. A step disables its timer on entry and enables it again only
    // if there is more to try, so steps do not overlap.
    for (TTimer* timer : {TimerSearch, TimerSearchPort}) {
        timer->SetInterval(50);
        timer->SetEnabled(false);
    }
    ApplyCaptions();
    RadioGroupParity->SetItemIndex(0);
    // This caption is what IsIdle compares with, so setting it also marks both searches as not
    // running.
    ButtonSearch->SetCaption(LoadStr(410));
    ButtonSearchPort->SetCaption(LoadStr(410));

    ButtonInit->OnClick = [this](TObject* s) { ButtonInitClick(s); };
    ButtonSave->OnClick = [this](TObject* s) { ButtonSaveClick(s); };
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    ButtonSearch->OnClick = [this](TObject* s) { ButtonSearchClick(s); };
    ButtonSearchPort->OnClick = [this](TObject* s) { ButtonSearchPortClick(s); };
    TimerSearch->SetOnTimer([this](TObject* s) { TimerSearchTimer(s); });
    TimerSearchPort->SetOnTimer([this](TObject* s) { TimerSearchPortTimer(s); });
    OnShow = [this](TObject* s) { FormShow(s); };
    OnHide = [this](TObject* s) { FormHide(s); };
}

void TFormSetupCom::FormHide(TObject*)
{
    // A search does not go on behind a closed window with the port open.
    const bool searching = !IsIdle(ButtonSearch) || !IsIdle(ButtonSearchPort);
    TimerSearch->SetEnabled(false);
    TimerSearchPort->SetEnabled(false);
    ButtonSearch->SetCaption(LoadStr(410));
    ButtonSearchPort->SetCaption(LoadStr(410));
    if (searching)
        ClosePort();
}

// The list as the shared rules see it; an edited text that is no entry counts
// as a selected entry of its own.
ComboList TFormSetupCom::ListOf(const TComboBox* combo) const
{
    // For example, items {A, B} with A selected and C typed give {A, B, C} with index 2. Only this
    // copy grows, the combo itself stays as it is.
    ComboList list{combo->Items(), combo->ItemIndex(), combo == ComboBoxManual};
    if (const std::string text = combo->Text(); !text.empty() && text != list.Text()) {
        list.items.push_back(text);
        list.selected = static_cast<int>(list.items.size()) - 1;
    }
    return list;
}

void TFormSetupCom::ShowList(TComboBox* combo, const ComboList& list)
{
    // The items are replaced only when they differ, while the selection is set in either case.
    if (combo->Items() != list.items)
        combo->SetItems(list.items);
    combo->SetItemIndex(list.selected);
}

ComSetupFields TFormSetupCom::Fields() const
{
    // A snapshot of the controls as they stand, with address and timeout still as raw text;
    // nothing is checked here.
    ComSetupFields fields;
    fields.address = EditAddress->Text();
    fields.answerTimeout = EditAnsDelay->Text();
    fields.ports = ListOf(ComboBoxManual);
    fields.baudRates = ListOf(ComboBaudRate);
    fields.oneStopBit = RadioButton1StopBit->Checked();
    fields.twoStopBits = RadioButton2StopBits->Checked();
    fields.parity = RadioGroupParity->ItemIndex();
    fields.mmiMap = IsMMChk->Checked();
    return fields;
}

void TFormSetupCom::ShowFields(const ComSetupFields& fields)
{
    EditAddress->SetText(fields.address);
    EditAnsDelay->SetText(fields.answerTimeout);
    ShowList(ComboBoxManual, fields.ports);
    ShowList(ComboBaudRate, fields.baudRates);
    RadioButton1StopBit->SetChecked(fields.oneStopBit);
    RadioButton2StopBits->SetChecked(fields.twoStopBits);
    RadioGroupParity->SetItemIndex(fields.parity);
    IsMMChk->SetChecked(fields.mmiMap);
}

void TFormSetupCom::FillPortList()
{
    // Rebuilt from nothing at each call, so an unplugged adapter drops out of systemPorts_. A path
    // in keptPorts_ is passed on regardless of what the machine reports.
    systemPorts_.clear();
    if (ListSystemPorts)
        for (const std::string& port : ListSystemPorts())
            systemPorts_.push_back(SerialPortPathOf(port));
    // Starts empty with no selection, so the caller has to save the chosen port beforehand if it
    // should survive, as FormShow does.
    ComboList ports{{}, -1, true};
    ::FillPortList(ports, systemPorts_, keptPorts_);
    ShowList(ComboBoxManual, ports);
    // A by-id name is long: the drop-down shows it whole, the form keeps its width.
    int widest = 0;
    for (const std::string& port : ports.items)
        widest = std::max(widest, ComboBoxManual->fontMetrics().horizontalAdvance(QString::fromStdString(port)));
    const int scrollBar = ComboBoxManual->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for the longest name plus two scroll bar widths: a name 300 pixels wide with a 16 pixel
    // bar gives 332.
    ComboBoxManual->view()->setMinimumWidth(widest + 2 * scrollBar);
}

void TFormSetupCom::KeepPort(const std::string& port)
{
    // Empty and already kept paths are ignored, so the list stays free of duplicates and in the
    // order of first use.
    if (!port.empty() && std::find(keptPorts_.begin(), keptPorts_.end(), port) == keptPorts_.end())
        keptPorts_.push_back(port);
}

bool TFormSetupCom::PortAccepted()
{
    // The port in use is not asked again: an adapter unplugged for a moment
    // must not keep the other settings from being saved.
    const std::string port = ComboBoxManual->Text();
    if (port == Program().ActiveComSetup.Settings().portName)
        return true;
    // The device is checked before any setting is saved or applied. An accepted path is kept for
    // later lists; a refused one brings the reason and puts the focus back on the port field.
    const SerialPortFailure failure = CheckSerialDevice(port);
    if (failure.error == SerialPortError::None) {
        KeepPort(port);
        return true;
    }
    MessageBox(LoadStr(kPortRefusedText) + port + "\n" + SerialPortFailureText(failure), MB_OK);
    ComboBoxManual->SetFocus();
    return false;
}

bool TFormSetupCom::IsSystemPort(int index) const
{
    const std::vector<std::string> items = ComboBoxManual->Items();
    // The index is tested first because it may be -1, when nothing is selected, and must not reach
    // items[index].
    return index >= 0 && index < static_cast<int>(items.size()) &&
           std::find(systemPorts_.begin(), systemPorts_.end(), items[index]) != systemPorts_.end();
}

bool TFormSetupCom::IsSearchablePort(int index) const
{
    if (IsSystemPort(index))
        return true;
    const std::vector<std::string> items = ComboBoxManual->Items();
    // A port the machine did not report can still be searched, provided its entry resolves to a
    // path; other entries are passed over by the port search.
    return index >= 0 && index < static_cast<int>(items.size()) && !ResolveSerialPortPath(items[index]).path.empty();
}

std::vector<int> TFormSetupCom::BaudRates() const
{
    std::vector<int> rates;
    for (const std::string& item : ComboBaudRate->Items()) {
        try {
            rates.push_back(std::stoi(item));
        } catch (const std::exception&) {
            // An entry that is no number still takes its place as 0, so that position i in the
            // result matches item i of the combo.
            rates.push_back(0);
        }
    }
    return rates;
}

void TFormSetupCom::SelectComboText(TComboBox* combo, const std::string& text)
{
    // Works on a copy from ListOf, so text typed into the combo is present as an entry while the
    // shared function looks for the wanted one.
    ComboList list = ListOf(combo);
    ::SelectComboText(list, text);
    ShowList(combo, list);
}

void TFormSetupCom::LoadSettings()
{
    // The system's ports are listed when the form opens (FormShow): asking the
    // system for them takes longer than the rest of the program's first show.
    ComSetupFields fields = Fields();
    // Fields() supplies the starting values, so a field that the shared function leaves alone
    // keeps what the control showed.
    ReadSettings(*settings_, fields, systemPorts_);
    ShowFields(fields);
    KeepPort(fields.ports.Text());
    // Must follow ShowFields, because ApplySettings takes its values from the controls and not
    // from the local `fields`.
    ApplySettings();
}

// The :: is needed here and in the similar members below: the member's name hides the free
// function, which takes other arguments.
void TFormSetupCom::SaveSettings() { ::SaveSettings(*settings_, Fields()); }

void TFormSetupCom::ApplySettings() { ::ApplySettings(Fields(), Program().ActiveComSetup); }

void TFormSetupCom::ShowSettings(const ComSetup* setup)
{
    ComSetupFields fields = Fields();
    ::ShowSettings(fields, setup);
    ShowFields(fields);
}

bool TFormSetupCom::OpenPort()
{
    if (!::OpenPort(Fields(), Program().ActiveComSetup))
        return false;
    // Only a port that really opened is kept, so a mistyped path does not stay in the list.
    KeepPort(ComboBoxManual->Text());
    return true;
}

void TFormSetupCom::ClosePort() { ::ClosePort(Program().ActiveComSetup); }

void TFormSetupCom::FormShow(TObject*)
{
    // No search runs while the window is hidden (FormHide ends it), so both
    // buttons read "Поиск" here, in the language now chosen.
    ButtonSearch->SetCaption(LoadStr(410));
    ButtonSearchPort->SetCaption(LoadStr(410));
    // Both are read before FillPortList replaces the items. The port is then found again by its
    // text, as its index may have changed; with nothing selected before, nothing is selected
    // again.
    const int selected = ComboBoxManual->ItemIndex();
    const std::string name = ComboBoxManual->Text();
    FillPortList();
    if (selected >= 0)
        SelectComboText(ComboBoxManual, name);
}

bool TFormSetupCom::TryBothMapsHere(bool journalFailure)
{
    if (!worker_)
        throw Exception("No worker thread; Function SearchDevice()");
    // Starts with the map now ticked. The variable goes to TryBothMaps, and what it holds
    // afterwards goes back into the check box whether or not a device was found; an exception
    // leaves the box unchanged.
    bool mmi = IsMMChk->Checked();
    const std::vector<int> rates = BaudRates();
    const bool found = TryBothMaps(mmi, [&](bool mmiMap) {
        return SearchDevice(Program(), *worker_, journalFailure, mmiMap, rates);
    });
    IsMMChk->SetChecked(mmi);
    return found;
}

std::string TFormSetupCom::DeviceAt() const { return LoadStr(402) + EditAddress->Text() + " "; }

// The caption is the search state, so whatever ends a search must put string 410 back, or the next
// click is taken as a request to stop.
bool TFormSetupCom::IsIdle(const TButton* button) const { return button->Caption() == LoadStr(410); }

void TFormSetupCom::ButtonInitClick(TObject*)
{
    if (!OpenPort())
        return;
    bool found = false;
    try {
        found = TryBothMapsHere(true);
    } catch (...) {
        // The port is closed before the exception goes on, so that a failed try does not leave it
        // occupied.
        ClosePort();
        throw;
    }
    MessageBox(DeviceAt() + LoadStr(found ? 403 : 406) + ComboBoxManual->Text(), MB_OK);
    ClosePort();
}

void TFormSetupCom::ButtonSaveClick(TObject*)
{
    // A refused port leaves the window open with nothing saved or applied.
    if (!PortAccepted())
        return;
    SaveSettings();
    ApplySettings();
    Close();
}

void TFormSetupCom::Button3Click(TObject*)
{
    if (!PortAccepted())
        return;
    // Unlike ButtonSaveClick this changes only the active setup; the settings file keeps its old
    // values.
    ApplySettings();
    Close();
}

void TFormSetupCom::ButtonSearchClick(TObject*)
{
    // A click during a search stops it: the timer goes off first so that no further step starts on
    // the closed port.
    if (!IsIdle(ButtonSearch)) {
        TimerSearch->SetEnabled(false);
        ButtonSearch->SetCaption(LoadStr(410));
        ClosePort();
        return;
    }
    ButtonSearch->SetCaption(LoadStr(707));
    // Remembered from the active setup, before the steps overwrite the address there and in the
    // field.
    SearchStartAddress = Program().ActiveComSetup.Settings().address;
    SearchAddress = 1;
    // The first address is tried at once, without waiting for the timer. The port then stays open
    // from one address to the next.
    if (OpenPort())
        TimerSearchTimer(ButtonSearch);
}

void TFormSetupCom::TimerSearchTimer(TObject*)
{
    TimerSearch->SetEnabled(false);
    // The port is already open and is not opened again for each address, so the new address has to
    // be put into the active setup here.
    Program().ActiveComSetup.SetAddress(static_cast<std::uint8_t>(SearchAddress & 0xFF));
    EditAddress->SetText(std::to_string(SearchAddress & 0xFF));
    bool found = false;
    try {
        found = TryBothMapsHere(false);
    } catch (...) {
        ButtonSearch->SetCaption(LoadStr(410));
        ClosePort();
        throw;
    }
    // The question is asked only after a find. Any answer but Yes goes on with the next address,
    // so several devices on one line can be told apart.
    if (found && MessageBox(DeviceAt() + LoadStr(403) + ComboBoxManual->Text() + ".\n" + LoadStr(412),
                            MB_YESNO) == IDYES) {
        ButtonSearch->SetCaption(LoadStr(410));
        ClosePort();
        return;
    }
    // Addresses 1 to 247 are tried: after 247 the counter becomes 248, the search ends and the
    // field shows the earlier address again.
    if (++SearchAddress >= 248) {
        MessageBox(LoadStr(413) + ComboBoxManual->Text(), MB_OK);
        EditAddress->SetText(std::to_string(SearchStartAddress));
        ClosePort();
        ButtonSearch->SetCaption(LoadStr(410));
        return;
    }
    TimerSearch->SetEnabled(true);
}

void TFormSetupCom::ButtonSearchPortClick(TObject*)
{
    // Stopping needs no ClosePort here, because a step that opened the port closes it again before
    // it ends.
    if (!IsIdle(ButtonSearchPort)) {
        TimerSearchPort->SetEnabled(false);
        ButtonSearchPort->SetCaption(LoadStr(410));
        return;
    }
    ButtonSearchPort->SetCaption(LoadStr(707));
    SearchStartPort = Program().ActiveComSetup.Settings().portName;
    // Begins with the first entry, or with -1 for an empty list, which makes the first step end
    // the search at once.
    ComboBoxManual->SetItemIndex(ComboBoxManual->ItemCount() > 0 ? 0 : -1);
    TimerSearchPortTimer(ButtonSearchPort);
}

void TFormSetupCom::EndPortSearch()
{
    MessageBox(LoadStr(404) + EditAddress->Text() + LoadStr(405), MB_OK);
    // Puts back the port that was active before the search, because the steps have moved the
    // selection through the list.
    SelectComboText(ComboBoxManual, SearchStartPort);
    ButtonSearchPort->SetCaption(LoadStr(410));
}

void TFormSetupCom::TimerSearchPortTimer(TObject*)
{
    TimerSearchPort->SetEnabled(false);
    const int index = ComboBoxManual->ItemIndex();
    if (ComboBoxManual->ItemCount() == 0 || index < 0) {
        EndPortSearch();
        return;
    }
    // OpenPort takes the port from the current selection, so the entry under test must be the
    // selected one. An entry that cannot be searched or opened is passed over.
    if (IsSearchablePort(index) && OpenPort()) {
        bool found = false;
        try {
            found = TryBothMapsHere(true);
        } catch (...) {
            ClosePort();
            ButtonSearchPort->SetCaption(LoadStr(410));
            throw;
        }
        if (found && MessageBox(DeviceAt() + LoadStr(403) + ComboBoxManual->Text() + ".\n" + LoadStr(411),
                                MB_YESNO) == IDYES) {
            ButtonSearchPort->SetCaption(LoadStr(410));
            ClosePort();
            return;
        }
        // Closed before moving on, as the next step opens a different port.
        ClosePort();
    }
    // With three entries, index 0 leads to 1 and 1 to 2; at 2 the test 3 < 3 fails and the search
    // ends.
    if (index + 1 < ComboBoxManual->ItemCount()) {
        ComboBoxManual->SetItemIndex(index + 1);
        TimerSearchPort->SetEnabled(true);
        return;
    }
    EndPortSearch();
}
