#pragma once
// What the measuring-module wizard finds again from one run to the next, kept
// in "MmWizardSettings.ini" in the program folder: where the databases and the
// criteria files are, which criteria file serves the connected board, the last
// result folder and whether results are archived.
//
// Folders carry their trailing separator; a file path is a folder followed
// directly by a file name. File names from the file are plain names: one with
// a path separator, "." or ".." is refused and the default name is used. A
// folder that does not exist is replaced by the program folder for this run.
// Either way the user is told, and the file keeps what it held unless the run
// changes the value (to anything but the substitute itself, which leaves the
// stored text: it reads as the same substitute next time).
#include <map>
#include <string>

#include "device/FunctionsVersions.h"

struct LocalSettings {
    std::string databasesDirPath;
    std::string mmConfigDbFileName;
    std::string pmConfigDbFileName;
    std::string filtersDbFileName;
    std::string criteriaFilesDirPath;
    std::string criteriaFileName; // for the connected measuring-module board
    std::string lastReportPath;   // as read from the file
    std::string reportPath;       // this run's: starts as lastReportPath
    bool saveAsArchive = false;
};

class TMmWizardSettings {
public:
    TMmWizardSettings(std::string programFolder, std::string settingsFilePath, const tFunctionsVersions& versions);

    // Reads the file and makes sure a criteria file for the board exists,
    // asking the user for its folder while it does not; false when the user gives up.
    bool Load(const tFunctionsVersions& versions);
    // Writes every field back. Throws IniWriteError when the file cannot be written.
    void Save();
    LocalSettings& GetLocalSettings() { return localSettings_; }

    // 0 usable, 1 no such file, 2 the file does not serve the board.
    int CheckCriteriaFile() const;

private:
    struct Substitute {
        std::string stored; // what the file holds
        std::string used;   // what this run uses in its place
    };

    void ReadFromIni();
    std::string ReadFolder(const char* section, const char* key);
    std::string ReadFileName(const char* section, const char* key, const std::string& defaultName);
    void ReadCriteriaFileName();
    bool AskForCriteriaFolder(int check);
    void ReportSubstitutes() const;
    std::string BoardKey() const;
    std::string TextToWrite(const char* key, const std::string& value) const;

    std::string programFolder_;
    std::string settingsFilePath_;
    tFunctionsVersions versions_;
    LocalSettings localSettings_;
    std::map<std::string, Substitute> missingFolders_;  // by key
    std::map<std::string, Substitute> refusedNames_;    // by key
};

// True when a key of the criteria file's section "FileDestination" names the
// board of the versions.
bool IsCriteriaFileForBoard(const std::string& criteriaFilePath, const tFunctionsVersions& versions);
