/*
 * Switches the program's texts and Qt's own between languages, selecting the resource module first
 * because the forms' captions are then re-applied from it.
 */
#include "platform/vcl/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/ProgramDir.h"
#include "platform/vcl/Form.h"

std::filesystem::path LanguageModulePath() { return ProgramFolder() / "Kantrelo.ENU"; }

bool SwitchLanguage(Language language)
{
    if (!SelectResourceModule(language, LanguageModulePath()))
        return false;
    // The result is not checked: without Qt's Russian translation the switch still succeeds and
    // the captions change.
    ApplyQtLanguage(language);
    ApplyCaptionsToAllForms();
    return true;
}

bool ApplyQtLanguage(Language language)
{
    // Lives with the application: Qt keeps a pointer to an installed translator.
    static QTranslator* russian = nullptr;
    static bool installed = false;
    if (!QCoreApplication::instance())
        return false;
    if (language != Language::Russian) {
        if (installed)
            QCoreApplication::removeTranslator(russian);
        installed = false;
        return true;
    }
    if (!russian) {
        russian = new QTranslator(QCoreApplication::instance());
        // A failed load leaves the pointer null, so the next call for Russian tries again.
        if (!russian->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete russian;
            russian = nullptr;
            return false;
        }
    }
    if (!installed)
        installed = QCoreApplication::installTranslator(russian);
    return installed;
}
