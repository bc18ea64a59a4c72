#pragma once
// "Сохранить профиль как...": after a run in which every check passed, the
// configuration the wizard wrote is stored under a new identity in the two
// configuration databases, both files or neither, so that the sensor
// selection offers it for the next sensors of that kind.
#include <string>

#include "MeasureModuleWizard/SensorData.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Memo.h"

class TMmWizardConfiguratorsDataSet;
class tPmConfiguredParams;
class tMmConfiguredParams;

class TForm_MmWizardSaveProfile : public TForm {
public:
    explicit TForm_MmWizardSaveProfile(QWidget* owner);

    // The wizard's records and the database files; nothing is owned.
    void Setup(TMmWizardConfiguratorsDataSet* configurators, std::string pmDatabasePath,
               std::string mmDatabasePath);

    // A database field cannot hold ';' (the separator) or a control character (line breaks included).
    static bool IsValidProfileText(const std::string& text);

    TLabel *lblTitle, *lblManufacturer, *lblTypesize, *lblConfiguration, *lblConfigurationCommentary,
        *lblModification;
    TEdit *edtManufacturer, *edtTypesize, *edtConfiguration, *edtModification;
    TMemo* redtConfigurationCommentary;
    TLabel *lblPrevManufacturer, *lblPrevTypesize, *lblPrevConfiguration, *lblPrevConfigurationCommentary,
        *lblPrevModification;
    TButton *btnSave, *btnCancel;

    void btnSaveClick(TObject* sender);
    void btnCancelClick(TObject* sender);

private:
    std::string CommentaryText() const;
    bool AllFieldsFilled() const;
    bool ReadAndValidateFields(tSensorData& target) const;
    void ClearInputs();

    tSensorData profile_;
    tSensorData* wizardSensor_ = nullptr;
    tPmConfiguredParams* wizardPm_ = nullptr;
    tMmConfiguredParams* wizardMm_ = nullptr;
    std::string pmDatabasePath_;
    std::string mmDatabasePath_;
};
