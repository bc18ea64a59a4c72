#pragma once
// The link setup window. Its controls are the working copy of the link
// settings: section [ComPort] of the settings file is loaded into them, and
// they are applied to the program's active link. It also checks the link and
// searches the slave address on the chosen port, or the port on which a device
// with the chosen address answers; the searches run one step per timer tick so
// that the window stays responsive and a second click aborts.
#include <functional>
#include <string>
#include <vector>

#include "comm/ComSetup.h"
#include "comm/ComSetupFields.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/Timer.h"

class IniFile;
class ThreadCom;

class TFormSetupCom : public TForm {
public:
    explicit TFormSetupCom(QWidget* owner);

    TLabel *LabelFind, *LabelManual, *Label1, *Label2, *Label3;
    TEdit *EditAddress, *EditAnsDelay;
    TButton *ButtonSearch, *ButtonSearchPort, *ButtonInit, *ButtonSave, *Button3;
    TComboBox *ComboBoxManual, *ComboBaudRate;
    TCheckBox* IsMMChk;
    TRadioGroup* RadioGroupParity;
    TGroupBox* GroupBox3;
    TRadioButton *RadioButton1StopBit, *RadioButton2StopBits;
    TTimer *TimerSearch, *TimerSearchPort;

    // What the form works with; both must outlive it.
    void SetSettingsFile(IniFile* settings) { settings_ = settings; }
    void SetWorker(ThreadCom* worker) { worker_ = worker; }
    // The system's serial ports (paths, or names in /dev); by default
    // ListSerialPorts over /dev and the UARTs that Qt finds through udev.
    std::function<std::vector<std::string>()> ListSystemPorts;

    // Transfers between the settings file, the form and the active link, by
    // the rules of LinkSettings: the controls are its fields.
    void LoadSettings();
    void SaveSettings();
    // Throws Exception for a baud rate or time-out that is no integer; the
    // fields before it are applied by then.
    void ApplySettings();
    void ShowSettings(const ComSetup* setup);
    void SelectComboText(TComboBox* combo, const std::string& text);
    bool OpenPort();
    void ClosePort();

    // The system's ports and those kept this run: the configured port and
    // every one chosen or typed and taken since, each once, as paths.
    void FillPortList();
    // Whether the port in the combo may be taken: the port in use, or one that
    // is a serial device here. Otherwise says why in a message and refuses.
    bool PortAccepted();
    // Whether the port list's entry came from the system (searched) or only
    // from the settings file (passed over by the port search).
    bool IsSystemPort(int index) const;
    // The port search tries the system's ports and any other entry that is a
    // serial device here: the configured port, a pseudo-terminal by path.
    bool IsSearchablePort(int index) const;
    std::vector<int> BaudRates() const;

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void ButtonInitClick(TObject* sender);
    void ButtonSaveClick(TObject* sender);
    void Button3Click(TObject* sender);
    void ButtonSearchClick(TObject* sender);
    void TimerSearchTimer(TObject* sender);
    void ButtonSearchPortClick(TObject* sender);
    void TimerSearchPortTimer(TObject* sender);

    int SearchStartAddress = 0;
    int SearchAddress = 0;
    std::string SearchStartPort;

    ComSetupFields Fields() const;
    void ShowFields(const ComSetupFields& fields);

private:
    ComboList ListOf(const TComboBox* combo) const;
    void ShowList(TComboBox* combo, const ComboList& list);
    bool TryBothMapsHere(bool journalFailure);
    std::string DeviceAt() const; // "Устройство с адресом N "
    bool IsIdle(const TButton* button) const;
    void EndPortSearch();

    void KeepPort(const std::string& port);

    IniFile* settings_ = nullptr;
    ThreadCom* worker_ = nullptr;
    std::vector<std::string> systemPorts_; // as FillPortList last found them
    std::vector<std::string> keptPorts_;   // listed for the rest of the run whatever the system lists
};

extern TFormSetupCom* FormSetupCom;
