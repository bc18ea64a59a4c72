/*
 * Carries the serial link's settings between the settings file, the setup form's fields and the
 * link's own record, and opens and closes the port with its journal lines. Stored text is checked
 * as it is read, so that the fields start with values the form accepts; text in the fields is
 * converted only when it is applied to the record. Opening applies the fields first, then closes
 * and reopens the port. The port and rate lists are matched as text, so a port name is turned into
 * a path before it is compared.
 */
#include "comm/LinkSettings.h"

#include <algorithm>
#include <optional>

#include "comm/SerialPortPath.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/IniValueText.h"
#include "platform/StringTable.h"

namespace {

constexpr const char* kSection = "ComPort";
constexpr const char* kDefaultPort = "/dev/ttyS0"; // the first serial port, as COM1 is on Windows
constexpr int kOpenedPortText = 407;
constexpr int kCannotOpenPortText = 408;
constexpr int kClosedPortText = 409;
constexpr int kMessageCaptionText = 50;
constexpr int kReplacedSettingsText = 3303;
constexpr int kLostPortTallyText = 3304;

// What the link form takes as it stands: a slave address the searches try,
// a time-out the link record holds, a rate of the range of the form's list,
// the parity choice's three and one or two stop bits.
struct StoredInteger {
    const char* key;
    const char* fallback;
    // Both bounds are inclusive.
    int low;
    int high;
};
constexpr StoredInteger kAddress{"Address", "1", 1, 247};
constexpr StoredInteger kAnswerTimeout{"AnsDelay", "100", 1, 65535};
constexpr StoredInteger kBaudRate{"BaudRate", "115200", 1200, 115200};
constexpr StoredInteger kStopBits{"StopBits", "1", 1, 2};
constexpr StoredInteger kParity{"Parity", "0", 0, 2};

// The stored text, or the default when the form would not take it; each
// replaced one is noted as "key=value" for the journal.
std::string CheckedText(const IniFile& settings, const StoredInteger& stored, std::vector<std::string>& replaced)
{
    // The range is tested on the parsed number, but the text itself is passed on unchanged. A
    // stored address of "300" parses, fails 1..247, is noted as "Address=300" and comes back as
    // "1".
    const std::string text = settings.ReadString(kSection, stored.key, stored.fallback);
    const std::optional<int> value = ParseIniInteger(text);
    if (value && *value >= stored.low && *value <= stored.high)
        return text;
    replaced.push_back(std::string(stored.key) + "=" + text);
    return stored.fallback;
}

// The framework's integer conversion, which refuses what is not an integer.
int StrToInt(const std::string& text)
{
    // Used for the rate and the time-out, where text that does not parse has to stop the apply
    // instead of turning into some number.
    const std::optional<int> value = ParseIniInteger(text);
    if (!value)
        throw Exception("'" + text + "' is not a valid integer value");
    return *value;
}

} // namespace

void FillPortList(ComboList& ports, const std::vector<std::string>& systemPorts, const std::vector<std::string>& kept)
{
    ports.items.clear();
    // Names become paths before duplicates are looked for, so "ttyUSB0" and "/dev/ttyUSB0" end up
    // as one entry.
    for (const std::vector<std::string>* names : {&systemPorts, &kept})
        for (const std::string& name : *names)
            if (!name.empty())
                ports.items.push_back(SerialPortPathOf(name));
    // The sort has to come before std::unique, which drops only equal neighbours.
    std::sort(ports.items.begin(), ports.items.end());
    ports.items.erase(std::unique(ports.items.begin(), ports.items.end()), ports.items.end());
    // -1 stands for no selection, as an empty list has no entry 0.
    ports.selected = ports.items.empty() ? -1 : 0;
}

void ReadSettings(const IniFile& settings, ComSetupFields& fields, const std::vector<std::string>& systemPorts)
{
    std::vector<std::string> replaced;
    fields.address = CheckedText(settings, kAddress, replaced);
    fields.answerTimeout = CheckedText(settings, kAnswerTimeout, replaced);
    // Refilling clears the list and selects its first entry, so the saved port can be selected
    // only afterwards; it is added if the system does not list it.
    FillPortList(fields.ports, systemPorts);
    SelectComboText(fields.ports, SavedPortName(settings));
    SelectComboText(fields.baudRates, CheckedText(settings, kBaudRate, replaced));
    const bool oneStopBit = ParseIniInteger(CheckedText(settings, kStopBits, replaced)) == 1;
    fields.oneStopBit = oneStopBit;
    fields.twoStopBits = !oneStopBit;
    // The checked text is an integer in 0..2, so the fallback of 0 only satisfies the optional.
    fields.parity = ParseIniInteger(CheckedText(settings, kParity, replaced)).value_or(0);
    if (replaced.empty())
        return;
    // All replaced values share one line, for example "Address=300, Parity=7" after the leading
    // text.
    std::string line = LoadStr(kReplacedSettingsText);
    for (std::size_t i = 0; i < replaced.size(); ++i)
        line += (i == 0 ? "" : ", ") + replaced[i];
    WriteToLog(line, LogError);
}

void LoadSettings(const IniFile& settings, ComSetupFields& fields, const std::vector<std::string>& systemPorts,
                  ComLink& link)
{
    // Reading comes first: it leaves a checked rate and time-out in the fields, which the apply
    // then converts without throwing.
    ReadSettings(settings, fields, systemPorts);
    ApplySettings(fields, link);
}

std::string SavedPortName(const IniFile& settings)
{
    return SerialPortPathOf(settings.ReadString(kSection, "ComNumber", kDefaultPort));
}

void SaveSettings(IniFile& settings, const ComSetupFields& fields)
{
    settings.WriteString(kSection, "Address", fields.address);
    settings.WriteString(kSection, "ComNumber", fields.ports.Text());
    settings.WriteString(kSection, "BaudRate", fields.baudRates.Text());
    settings.WriteInteger(kSection, "Parity", fields.parity);
    settings.WriteString(kSection, "AnsDelay", fields.answerTimeout);
}

void ApplySettings(const ComSetupFields& fields, ComLink& link)
{
    // Work is done on a copy of the link's settings, so whatever the fields do not set keeps its
    // present value.
    ComSetup setup = link.Settings();
    // A field that is no integer stops the apply there: the fields before it
    // are applied, the later ones keep their values.
    try {
        ApplySettings(fields, setup);
    } catch (const Exception&) {
        // The copy holds just the fields converted before the failure; it is stored before the
        // same exception goes on to the caller.
        link.SetSettings(setup);
        throw;
    }
    link.SetSettings(setup);
}

void ApplySettings(const ComSetupFields& fields, ComSetup& setup)
{
    // Unlike the rate and the time-out, an address that is no integer does not stop the apply: it
    // becomes 1.
    setup.address = static_cast<std::uint8_t>(ParseIniInteger(fields.address).value_or(1) & 0xFF);
    setup.portName = fields.ports.Text();
    setup.baudRate = StrToInt(fields.baudRates.Text());
    setup.timeUnit = TimeUnitFor(setup.baudRate); // never a unit of another rate
    setup.answerTimeout = static_cast<std::uint16_t>(StrToInt(fields.answerTimeout) & 0xFFFF);
    // The record writes one stop bit as 0 and two as 2; ShowSettings reads the same codes back.
    setup.stopBits = fields.oneStopBit ? 0 : 2;
    // A parity choice outside 0..2, such as a form with nothing selected, leaves the record's
    // parity as it was.
    if (fields.parity >= 0 && fields.parity <= 2)
        setup.parity = fields.parity;
    setup.mapMode = fields.mmiMap ? 1 : 0;
}

void ShowSettings(ComSetupFields& fields, const ComSetup* setup)
{
    if (setup == nullptr)
        return;
    // Unlike SelectComboText, this never adds an entry: a port or rate missing from its list
    // leaves the selection where it was.
    const auto selectExisting = [](ComboList& list, const std::string& text) {
        const auto it = std::find(list.items.begin(), list.items.end(), text);
        if (it != list.items.end())
            list.selected = static_cast<int>(it - list.items.begin());
    };
    fields.address = std::to_string(setup->address);
    selectExisting(fields.ports, setup->portName);
    selectExisting(fields.baudRates, std::to_string(setup->baudRate));
    fields.answerTimeout = std::to_string(setup->answerTimeout);
    fields.oneStopBit = setup->stopBits == 0;
    fields.twoStopBits = setup->stopBits == 2;
    if (setup->parity >= 0 && setup->parity <= 2)
        fields.parity = setup->parity;
    fields.mmiMap = setup->mapMode == 1;
}

void SelectComboText(ComboList& list, const std::string& text)
{
    const auto it = std::find(list.items.begin(), list.items.end(), text);
    if (it != list.items.end()) {
        list.selected = static_cast<int>(it - list.items.begin());
        return;
    }
    if (text.empty())
        return;
    // A sorted list is ordered as text, not by number, and the binary search relies on that order:
    // "14400" goes between "115200" and "19200", at index 1. An unsorted list gets the entry at
    // its end.
    const auto at = list.sorted ? std::upper_bound(list.items.begin(), list.items.end(), text) : list.items.end();
    // The insertion may move the list's storage, so the index is taken from the iterator it
    // returns, not from an earlier one.
    const auto added = list.items.insert(at, text);
    list.selected = static_cast<int>(added - list.items.begin());
}

namespace {
// A lost port was journalled once when it was lost; what failed on it since
// is told when the port is opened again or closed.
void JournalLostPortTally(ComLink& link)
{
    // Writes nothing when the link has no tally to give. The port name comes from the tally, as
    // the link's settings may name another port by then.
    if (const std::optional<ComLink::LostPortTally> tally = link.TakeLostPortTally())
        WriteToLog(LoadStr(kLostPortTallyText) + tally->portName + ": " + std::to_string(tally->failedRequests),
                   LogError);
}
} // namespace

bool OpenPort(const ComSetupFields& fields, ComLink& link)
{
    // The tally goes first, so that its line stands in the journal before the one that tells of
    // the new opening.
    JournalLostPortTally(link);
    // Applied before the close: a rate or time-out that is no integer throws here, and the port
    // has not been closed by then.
    ApplySettings(fields, link);
    link.CloseComPort();
    const SerialPortFailure failure = link.OpenComPort();
    const std::string portName = link.Settings().portName;
    if (failure.error == SerialPortError::None) {
        WriteToLog(LoadStr(kOpenedPortText) + portName, LogInfo);
        return true;
    }
    Dialogs().MessageBox(LoadStr(kCannotOpenPortText) + portName + "\n" + SerialPortFailureText(failure),
                         LoadStr(kMessageCaptionText), MB_OK);
    return false;
}

std::string CannotReopenPortLine(const std::string& portName, const SerialPortFailure& failure)
{
    // Only builds the text, leaving the writing to the caller. It shares its opening words with
    // OpenPort's message box, but puts the reason after a colon to stay on one line.
    return LoadStr(kCannotOpenPortText) + portName + ": " + SerialPortFailureText(failure);
}

void ClosePort(ComLink& link)
{
    JournalLostPortTally(link);
    // Closing when no port was open writes no line.
    if (link.CloseComPort())
        WriteToLog(LoadStr(kClosedPortText) + link.Settings().portName, LogInfo);
}
