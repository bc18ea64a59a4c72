#include "platform/vcl/Language.h"

#include "platform/ProgramDir.h"
#include "platform/vcl/Form.h"

std::filesystem::path LanguageModulePath() { return ProgramFolder() / "Kantrelo.ENU"; }

bool SwitchLanguage(Language language)
{
    if (!SelectResourceModule(language, LanguageModulePath()))
        return false;
    ApplyCaptionsToAllForms();
    return true;
}
