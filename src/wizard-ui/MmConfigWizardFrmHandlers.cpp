// Which handler each control's events reach.
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/WizardViewHelpers.h"

// Routes each wired control's events to a member of this window or to a free key filter. The
// pointers are dereferenced at once, so the controls and the CheckPages slots must have been built
// first.
void TMmConfigWizardFrm::ConnectHandlers()
{
    // Wraps a member as a plain callback. It captures this, so no callback may fire after the
    // window is gone.
    auto bind = [this](void (TMmConfigWizardFrm::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    };
    OnShow = bind(&TMmConfigWizardFrm::FormShow);
    NextBtn->OnClick = bind(&TMmConfigWizardFrm::NextBtnClick);
    BackBtn->OnClick = bind(&TMmConfigWizardFrm::BackBtnClick);
    CancelBtn->OnClick = bind(&TMmConfigWizardFrm::CancelBtnClick);
    btnRefresh->OnClick = bind(&TMmConfigWizardFrm::btnRefreshClick);
    btnBrowseFilePath->OnClick = bind(&TMmConfigWizardFrm::btnBrowseFilePathClick);
    btnSaveNewProfile->OnClick = bind(&TMmConfigWizardFrm::btnSaveNewProfileClick);
    chkEngineerMode->OnClick = bind(&TMmConfigWizardFrm::chkEngineerModeClick);
    cbbManufacturer->OnChange = bind(&TMmConfigWizardFrm::cbbManufacturerChange);
    cbbTypesize->OnChange = bind(&TMmConfigWizardFrm::cbbTypesizeChange);
    cbbConfiguration->OnChange = bind(&TMmConfigWizardFrm::cbbConfigurationChange);
    cbbModification->OnChange = bind(&TMmConfigWizardFrm::cbbModificationChange);
    cbbFilter->OnChange = bind(&TMmConfigWizardFrm::cbbFilterChange);
    // All check pages share two handlers; CheckPageOf finds the page again from the sender.
    for (TCheckStagePage& page : CheckPages) {
        page.effects->OnClick = bind(&TMmConfigWizardFrm::EffectsRadioBtnOnClickHandler);
        page.noEffects->OnClick = bind(&TMmConfigWizardFrm::NoEffectsRadioBtnOnClickHandler);
    }
    // These take fractions, while edtDn below takes whole numbers only; the filters need nothing
    // from the window.
    for (TEdit* edit : {edtFlow, edtMaxTemp, edtMinTemp, edtPresMax})
        edit->OnKeyPress = FloatEditKeyFilter;
    edtDn->OnKeyPress = [](TObject*, char& key) { FilterIntegerKey(key); };
    strngrdMmParams->OnKeyPress = FloatGridKeyFilter;
    strngrdFilters->OnKeyPress = FloatGridKeyFilter;
}
