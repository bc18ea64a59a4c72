#pragma once
// The four transfers of the link settings (section [ComPort] of the settings
// file, the setup form's fields, the active link) and the opening and closing
// of the port with their journal lines. GUI thread only; the active link
// changes only while no plan runs.
#include <string>
#include <vector>

#include "comm/ComLink.h"
#include "comm/ComSetupFields.h"

class IniFile;

// The one place of these rules: the setup form keeps its controls as
// ComSetupFields and calls these.

// The port list becomes the system's ports and the `kept` ones (the port the
// settings name, those chosen this run), all as paths, empty names left out,
// sorted as text, each once, the first selected.
void FillPortList(ComboList& ports, const std::vector<std::string>& systemPorts,
                  const std::vector<std::string>& kept = {});

// Reads [ComPort] into the fields: "Address" (default "1"), "AnsDelay" ("100"),
// the port list refilled from `systemPorts`, "ComNumber" ("/dev/ttyS0", the first
// serial port, as COM1 is on Windows; a bare name such as "ttyUSB0" is read as
// /dev/ttyUSB0), "BaudRate" ("115200"), "StopBits" (1 one
// stop bit, 2 two), "Parity" (0 none, 1 odd, 2 even). A value the form would not
// take as it stands (an address outside 1..247, a time-out outside 1..65535 ms,
// a rate outside 1200..115200, anything that is no integer) is read as its
// default, and one journal line names every value so replaced; the file keeps
// them until the settings are saved. LoadSettings then applies the fields to the link.
void ReadSettings(const IniFile& settings, ComSetupFields& fields, const std::vector<std::string>& systemPorts);
void LoadSettings(const IniFile& settings, ComSetupFields& fields, const std::vector<std::string>& systemPorts,
                  ComLink& link);

// The port [ComPort] names ("ComNumber", as LoadSettings reads it), as a path.
std::string SavedPortName(const IniFile& settings);

// Writes "Address", "ComNumber", "BaudRate", "Parity" and "AnsDelay" as the
// fields hold them; "StopBits" is never written.
void SaveSettings(IniFile& settings, const ComSetupFields& fields);

// Copies the fields into the link's settings (all but the port). A baud rate
// or time-out that is no integer throws Exception with the framework's text;
// the fields before it are applied by then (the character-time unit always
// with its rate), the later ones keep their values.
void ApplySettings(const ComSetupFields& fields, ComLink& link);
// The same into a record, which then holds what was applied when it throws.
void ApplySettings(const ComSetupFields& fields, ComSetup& setup);

// Puts a record into the fields; null does nothing.
void ShowSettings(ComSetupFields& fields, const ComSetup* setup);

// Selects the first entry equal to `text` (case counts), adding it when there
// is none; an empty text that matches nothing changes nothing.
void SelectComboText(ComboList& list, const std::string& text);

// Applies the fields, closes the port and opens it again. Journals "Открыт
// порт " and the name on success; on failure shows "Не удается открыть порт "
// with the name and the reason in a message box and returns false.
bool OpenPort(const ComSetupFields& fields, ComLink& link);

// The journal line of a port that did not open again under way, after a
// change of its speed or parity: "Не удается открыть порт ", the name, ": "
// and the reason. Any thread.
std::string CannotReopenPortLine(const std::string& portName, const SerialPortFailure& failure);

// Closes the port and journals "Закрыт порт " and the name when one was open.
// Both, when the port was lost under way, first journal how many requests
// failed on it since the one line that said it was lost.
void ClosePort(ComLink& link);
