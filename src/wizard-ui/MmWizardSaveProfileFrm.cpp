/*
 * Stores the wizard's current configuration as a profile under an identity the user types in.
 * Setup has to run before a save: it borrows the wizard's three records, shows the old identity
 * beside the inputs and empties them. A click on Save checks the inputs, gathers them in profile_
 * and passes that with the PM and MM records to SaveProfile. Only a successful save copies the new
 * identity back into the wizard's sensor record and ends the dialog with mrOk; a failed check or
 * save leaves it open for another try.
 */
#include "wizard-ui/MmWizardSaveProfileFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/ProfileStore.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"

namespace {
constexpr int kClientWidth = 426;
constexpr int kClientHeight = 319;
constexpr int kFormatCaption = 10122, kFormatText = 10123;
constexpr int kConflictCaption = 10124, kConflictText = 10125;
constexpr int kEmptyCaption = 10126, kEmptyText = 10127;
constexpr int kWriteCaption = 10128, kWriteText = 10129;
constexpr int kReadCaption = 10130, kReadText = 10131;

// Both arguments are string table ids, caption first, whereas MessageBox takes the text first.
void Tell(int caption, int text)
{
    Dialogs().MessageBox(LoadStdString(text), LoadStdString(caption), MB_OK | MB_ICONERROR);
}

// The framework's trim: blanks and control characters off both ends.
bool IsBlank(const std::string& text)
{
    // The bytes are taken as unsigned because a UTF-8 Cyrillic letter consists of bytes above 127;
    // as signed chars they would be negative and the letter would count as blank. An empty text is
    // blank too.
    for (unsigned char c : text)
        if (c > ' ')
            return false;
    return true;
}
} // namespace

TForm_MmWizardSaveProfile::TForm_MmWizardSaveProfile(QWidget* owner) : TForm("Form_MmWizardSaveProfile", owner)
{
    // CustomizeWindowHint drops the default title bar buttons and no close hint is added, so the
    // title bar has a caption but no close box.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(kClientWidth, kClientHeight);
    auto* column = new QVBoxLayout(this);
    lblTitle = new TLabel(this, "lblTitle");
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(lblTitle);
    auto* rows = new QGridLayout;
    // The two label entries are references to the form's own pointer members, so the loop below
    // creates each label and stores it in its member in one go. The input is a plain pointer copy.
    struct Row {
        TLabel*& label;
        QWidget* input;
        TLabel*& previous;
        const char* labelName;
        const char* previousName;
    };
    // The inputs must exist before the table is built, because the table copies their pointers.
    // Qt's default tab order follows creation, so creating them in row order keeps the tab key
    // going down the form.
    edtManufacturer = new TEdit(this, "edtManufacturer");
    edtTypesize = new TEdit(this, "edtTypesize");
    edtConfiguration = new TEdit(this, "edtConfiguration");
    redtConfigurationCommentary = new TMemo(this, "redtConfigurationCommentary");
    redtConfigurationCommentary->setFixedHeight(56);
    edtModification = new TEdit(this, "edtModification");
    const Row table[] = {
        {lblManufacturer, edtManufacturer, lblPrevManufacturer, "lblManufacturer", "lblPrevManufacturer"},
        {lblTypesize, edtTypesize, lblPrevTypesize, "lblTypesize", "lblPrevTypesize"},
        {lblConfiguration, edtConfiguration, lblPrevConfiguration, "lblConfiguration", "lblPrevConfiguration"},
        {lblConfigurationCommentary, redtConfigurationCommentary, lblPrevConfigurationCommentary,
         "lblConfigurationCommentary", "lblPrevConfigurationCommentary"},
        {lblModification, edtModification, lblPrevModification, "lblModification", "lblPrevModification"},
    };
    int r = 0;
    for (const Row& row : table) {
        row.label = new TLabel(this, row.labelName);
        row.previous = new TLabel(this, row.previousName);
        row.previous->SetEnabled(false);
        row.previous->setWordWrap(true);
        rows->addWidget(row.label, r, 0);
        rows->addWidget(row.input, r, 1);
        rows->addWidget(row.previous, r, 2);
        ++r;
    }
    // Column 0 has no stretch, so spare width goes to the inputs and the previous values at 3 to
    // 2: of 100 spare pixels, 60 and 40.
    rows->setColumnStretch(1, 3);
    rows->setColumnStretch(2, 2);
    column->addLayout(rows);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new TButton(this, "btnSave");
    btnCancel = new TButton(this, "btnCancel");
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    btnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };
    btnCancel->OnClick = [this](TObject* sender) { btnCancelClick(sender); };
    ApplyCaptions();
}

void TForm_MmWizardSaveProfile::Setup(TMmWizardConfiguratorsDataSet* configurators, std::string pmDatabasePath,
                                      std::string mmDatabasePath)
{
    // A slot that holds another type, or nothing, gives a null pointer here, and btnSaveClick then
    // does not save. The data set itself is used unchecked and must not be null. The records stay
    // the wizard's, so they have to outlive this dialog's use of them.
    wizardSensor_ = dynamic_cast<tSensorData*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::SensorDataSlot));
    wizardPm_ = dynamic_cast<tPmConfiguredParams*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::PmParamsSlot));
    wizardMm_ = dynamic_cast<tMmConfiguredParams*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::MmParamsSlot));
    if (wizardSensor_ != nullptr) {
        // The serial number has no input on this form. It is taken over here, and
        // ReadAndValidateFields leaves it alone.
        profile_.serialNumber.value = wizardSensor_->serialNumber.value;
        lblPrevManufacturer->SetCaption(wizardSensor_->manufacturer.value);
        lblPrevTypesize->SetCaption(wizardSensor_->typesize.value);
        lblPrevConfiguration->SetCaption(wizardSensor_->configuration.value);
        lblPrevConfigurationCommentary->SetCaption(wizardSensor_->description.value);
        lblPrevModification->SetCaption(wizardSensor_->modification.value);
    }
    pmDatabasePath_ = std::move(pmDatabasePath);
    mmDatabasePath_ = std::move(mmDatabasePath);
    // The old identity is only shown beside the inputs and never copied into them, so every field
    // has to be typed anew.
    ClearInputs();
}

bool TForm_MmWizardSaveProfile::IsValidProfileText(const std::string& text)
{
    // A space (32) passes, a tab (9) or line feed (10) does not. Bytes from 128 up pass, which
    // lets UTF-8 text through. An empty text is valid here; AllFieldsFilled is what catches it.
    for (unsigned char c : text)
        if (c < 32 || c == ';')
            return false;
    return true;
}

std::string TForm_MmWizardSaveProfile::CommentaryText() const
{
    // toPlainText puts a '\n' between paragraphs, so a commentary of more than one line fails
    // IsValidProfileText.
    return redtConfigurationCommentary->toPlainText().toStdString();
}

bool TForm_MmWizardSaveProfile::AllFieldsFilled() const
{
    for (const std::string& text : {edtManufacturer->Text(), edtTypesize->Text(), edtConfiguration->Text(),
                                    CommentaryText(), edtModification->Text()})
        if (IsBlank(text))
            return false;
    return true;
}

bool TForm_MmWizardSaveProfile::ReadAndValidateFields(tSensorData& target) const
{
    // The order here fixes the indexes used in the assignments below; a new field needs its place
    // in both.
    const std::string texts[] = {edtManufacturer->Text(), edtTypesize->Text(), edtConfiguration->Text(),
                                 CommentaryText(), edtModification->Text()};
    // All texts are checked before the first assignment, so a refusal leaves the target as it was.
    for (const std::string& text : texts)
        if (!IsValidProfileText(text))
            return false;
    target.manufacturer.value = texts[0];
    target.typesize.value = texts[1];
    target.configuration.value = texts[2];
    target.description.value = texts[3];
    target.modification.value = texts[4];
    return true;
}

void TForm_MmWizardSaveProfile::ClearInputs()
{
    for (TEdit* edit : {edtManufacturer, edtTypesize, edtConfiguration, edtModification})
        edit->SetText("");
    // The memo is cleared separately because it is not a TEdit and cannot be in the list above.
    redtConfigurationCommentary->ClearLines();
}

void TForm_MmWizardSaveProfile::btnSaveClick(TObject*)
{
    // Emptiness is tested before format, so a commentary holding just a line break is reported as
    // empty and not as wrongly formatted.
    if (!AllFieldsFilled()) {
        Tell(kEmptyCaption, kEmptyText);
        return;
    }
    if (!ReadAndValidateFields(profile_)) {
        Tell(kFormatCaption, kFormatText);
        return;
    }
    // The two parameter records are dereferenced for the call below, and the sensor record after
    // it, so all three must be there. The dialog stays open.
    if (wizardSensor_ == nullptr || wizardPm_ == nullptr || wizardMm_ == nullptr)
        return;
    // Each result other than Saved tells its own message and returns without a modal result, so
    // the user can change the identity and save again.
    switch (SaveProfile(pmDatabasePath_, mmDatabasePath_, profile_, *wizardPm_, *wizardMm_)) {
    case ProfileSaveResult::Saved:
        // Field by field: a record's named values are registered with it, so it is not copied whole.
        wizardSensor_->manufacturer.value = profile_.manufacturer.value;
        wizardSensor_->typesize.value = profile_.typesize.value;
        wizardSensor_->configuration.value = profile_.configuration.value;
        wizardSensor_->description.value = profile_.description.value;
        wizardSensor_->modification.value = profile_.modification.value;
        SetModalResult(mrOk);
        return;
    case ProfileSaveResult::ReadFailed: Tell(kReadCaption, kReadText); return;
    case ProfileSaveResult::AlreadyExists: Tell(kConflictCaption, kConflictText); return;
    case ProfileSaveResult::WriteFailed: Tell(kWriteCaption, kWriteText); return;
    }
}

// An earlier failed save may have filled profile_, but the wizard's sensor record is written only
// after a successful one, so cancelling leaves it unchanged.
void TForm_MmWizardSaveProfile::btnCancelClick(TObject*) { SetModalResult(mrCancel); }
