/*
 * Loads the wizard's settings from an INI file, replaces unusable folders and file names by
 * defaults, and looks for a criteria file that fits the connected board. Load reads, reports the
 * replacements in one message, then repeats check and folder prompt until the file fits or the
 * user gives up. Two substitute maps link reading and saving: ReadFolder and ReadFileName record
 * the refused text there, and Save writes it back unless the setting has changed since.
 */
#include "MeasureModuleWizard/MmWizardSettings.h"

#include <filesystem>
#include <utility>

#include "MeasureModuleWizard/WizardRecordTexts.h"
#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"

namespace {
constexpr const char* kGeneral = "GENERAL";
constexpr const char* kRangesFiles = "RANGES_FILES";
constexpr const char* kSettingsSource = "MeasureModuleWizard\\MmWizardSettings";
constexpr int kUnknownBoardLine = 256;

constexpr int kCriteriaMissingCaption = 10086;
constexpr int kCriteriaMissingText = 10087;
constexpr int kCriteriaUnsuitableCaption = 10088;
constexpr int kCriteriaUnsuitableText = 10089;
constexpr int kCriteriaFolderTitle = 10098;

struct BoardCriteria {
    std::uint16_t board;
    const char* defaultFileName;
};
// A board outside this table has no key and makes BoardKey throw. Default names can be shared, as
// 6230 and 7250 do, while the stored name has a separate key per board.
constexpr BoardCriteria kBoardCriteria[] = {
    {6130, "Criteria_6130.ini"},
    {6230, "Criteria_6230.ini"},
    {7250, "Criteria_6230.ini"},
};

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Folders are joined to file names by plain concatenation, so "/data" has to become "/data/". An
// empty folder stays empty, because a lone "/" would point at the root.
std::string WithTrailingSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A name that stays inside the folder it is joined to.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

const BoardCriteria* FindBoard(std::uint16_t board)
{
    for (const BoardCriteria& entry : kBoardCriteria) {
        if (entry.board == board)
            return &entry;
    }
    return nullptr;
}
} // namespace

TMmWizardSettings::TMmWizardSettings(std::string programFolder, std::string settingsFilePath,
                                     const tFunctionsVersions& versions)
    : programFolder_(WithTrailingSeparator(std::move(programFolder))),
      settingsFilePath_(std::move(settingsFilePath)), versions_(versions)
{
}

std::string TMmWizardSettings::BoardKey() const
{
    const BoardCriteria* board = FindBoard(GetMmBoardId(versions_));
    if (!board)
        throw AssertionFailure("false", kSettingsSource, kUnknownBoardLine);
    return std::to_string(board->board);
}

std::string TMmWizardSettings::ReadFolder(const char* section, const char* key)
{
    const std::string stored = IniFile(settingsFilePath_).ReadString(section, key, "");
    if (IsFolder(stored))
        return WithTrailingSeparator(stored);
    // An empty entry falls back silently. A non-empty one is kept with its replacement, for the
    // message and for TextToWrite.
    if (!stored.empty())
        missingFolders_[key] = {stored, programFolder_};
    return programFolder_;
}

std::string TMmWizardSettings::ReadFileName(const char* section, const char* key, const std::string& defaultName)
{
    const std::string stored = IniFile(settingsFilePath_).ReadString(section, key, defaultName);
    if (IsPlainFileName(stored))
        return stored;
    // A name such as "../x.csv" would leave the folder it is joined to, so the default stands in
    // and the stored text is remembered.
    refusedNames_[key] = {stored, defaultName};
    return defaultName;
}

void TMmWizardSettings::ReadCriteriaFileName()
{
    const std::string key = BoardKey();
    // BoardKey has already thrown for an unknown board, so FindBoard cannot return null here.
    const std::string defaultName = FindBoard(GetMmBoardId(versions_))->defaultFileName;
    localSettings_.criteriaFileName = ReadFileName(kRangesFiles, key.c_str(), defaultName);
}

void TMmWizardSettings::ReadFromIni()
{
    // Cleared first, so that an entry corrected since an earlier load is neither reported nor
    // written back in its old form.
    missingFolders_.clear();
    refusedNames_.clear();
    LocalSettings& s = localSettings_;
    s.databasesDirPath = ReadFolder(kGeneral, "databasesDirPath");
    s.pmConfigDbFileName = ReadFileName(kGeneral, "pmConfigDbFileName", "pm_configs.csv");
    s.mmConfigDbFileName = ReadFileName(kGeneral, "mmConfigDbFileName", "mm_configs.csv");
    s.filtersDbFileName = ReadFileName(kGeneral, "filtersDbFileName", "filters.csv");
    s.lastReportPath = ReadFolder(kGeneral, "lastReportPath");
    // Save stores reportPath under the lastReportPath key, so a folder set there during the run
    // becomes the next start value.
    s.reportPath = s.lastReportPath;
    const std::string archive = IniFile(settingsFilePath_).ReadString(kGeneral, "saveAsArchive", "true");
    // Just these three spellings count as true: "1" or "yes" gives false, while a missing key
    // gives true.
    s.saveAsArchive = archive == "true" || archive == "True" || archive == "TRUE";
    s.criteriaFilesDirPath = ReadFolder(kRangesFiles, "criteriaFilesDirPath");
    ReadCriteriaFileName();
}

void TMmWizardSettings::ReportSubstitutes() const
{
    std::string text;
    auto list = [&](int heading, const std::map<std::string, Substitute>& substitutes) {
        if (substitutes.empty())
            return;
        if (!text.empty())
            text += "\n\n";
        text += LoadStdString(heading);
        for (const auto& [key, substitute] : substitutes)
            text += "\n" + key + " = " + substitute.stored;
    };
    list(kMissingFoldersText, missingFolders_);
    list(kRefusedFileNamesText, refusedNames_);
    if (!text.empty())
        Dialogs().MessageBox(text, LoadStdString(kSettingsCaption), MB_OK | MB_ICONWARNING);
}

// Gives 0 for a usable file, 1 when there is no such file and 2 when it does not list the
// connected board; AskForCriteriaFolder picks its texts by this code.
int TMmWizardSettings::CheckCriteriaFile() const
{
    const std::string path = localSettings_.criteriaFilesDirPath + localSettings_.criteriaFileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return 1;
    return IsCriteriaFileForBoard(path, versions_) ? 0 : 2;
}

// True means that a folder was chosen and the check should be repeated, not that the folder fits.
// The file name stays as it was, so the folder has to contain a file of that name.
bool TMmWizardSettings::AskForCriteriaFolder(int check)
{
    const bool missing = check == 1;
    const int answer = Dialogs().MessageBox(LoadStdString(missing ? kCriteriaMissingText : kCriteriaUnsuitableText),
                                            LoadStdString(missing ? kCriteriaMissingCaption : kCriteriaUnsuitableCaption),
                                            MB_YESNO | MB_ICONSTOP);
    if (answer != IDYES)
        return false;
    const auto folder = Dialogs().SelectDirectory(LoadStdString(kCriteriaFolderTitle), localSettings_.criteriaFilesDirPath);
    if (!folder)
        return false;
    localSettings_.criteriaFilesDirPath = WithTrailingSeparator(*folder);
    try {
        Save();
    } catch (const IniWriteError& error) {
        // The folder still serves this run; the user learns why it will be asked for again.
        Dialogs().MessageBox(LoadStdString(kSettingsNotSavedText) + "\n" + error.what(),
                             LoadStdString(kSettingsCaption), MB_OK | MB_ICONERROR);
    }
    return true;
}

bool TMmWizardSettings::Load(const tFunctionsVersions& versions)
{
    versions_ = versions;
    ReadFromIni();
    ReportSubstitutes();
    for (int check = CheckCriteriaFile(); check != 0; check = CheckCriteriaFile()) {
        if (!AskForCriteriaFolder(check))
            return false;
    }
    return true;
}

std::string TMmWizardSettings::TextToWrite(const char* key, const std::string& value) const
{
    // If "E:/db" was unreachable at load and the program folder stood in, saving writes "E:/db"
    // back, so the entry works again once the drive returns. A setting changed to something else
    // no longer equals `used` and is written itself. Folder and file-name keys differ, so the
    // order of the maps does not matter.
    for (const auto* substitutes : {&missingFolders_, &refusedNames_}) {
        auto it = substitutes->find(key);
        if (it != substitutes->end() && it->second.used == value)
            return it->second.stored;
    }
    return value;
}

void TMmWizardSettings::Save()
{
    IniFile ini(settingsFilePath_);
    const LocalSettings& s = localSettings_;
    ini.WriteString(kGeneral, "databasesDirPath", TextToWrite("databasesDirPath", s.databasesDirPath));
    ini.WriteString(kGeneral, "pmConfigDbFileName", TextToWrite("pmConfigDbFileName", s.pmConfigDbFileName));
    ini.WriteString(kGeneral, "mmConfigDbFileName", TextToWrite("mmConfigDbFileName", s.mmConfigDbFileName));
    ini.WriteString(kGeneral, "filtersDbFileName", TextToWrite("filtersDbFileName", s.filtersDbFileName));
    ini.WriteString(kGeneral, "lastReportPath", TextToWrite("lastReportPath", s.reportPath));
    ini.WriteString(kGeneral, "saveAsArchive", s.saveAsArchive ? "true" : "false");
    ini.WriteString(kRangesFiles, "criteriaFilesDirPath", TextToWrite("criteriaFilesDirPath", s.criteriaFilesDirPath));
    const std::string board = BoardKey();
    // With the board id as the key, names stored for other boards are not overwritten.
    ini.WriteString(kRangesFiles, board, TextToWrite(board.c_str(), s.criteriaFileName));
}

bool IsCriteriaFileForBoard(const std::string& criteriaFilePath, const tFunctionsVersions& versions)
{
    const IniFile criteria(criteriaFilePath);
    const int board = GetMmBoardId(versions);
    // Key names do not matter here, just their values; one match is enough, and the fallback 0
    // equals no board in kBoardCriteria.
    for (const std::string& key : criteria.ReadSection("FileDestination")) {
        if (criteria.ReadInteger("FileDestination", key, 0) == board)
            return true;
    }
    return false;
}
