#pragma once
// The messages of the records, databases and settings, from the string table.
#include <string>

std::string DecimalNumberExpected();
std::string WholeNumberExpected(long long min, unsigned long long max);
std::string NumberOutOfRange();

// Tells the user that the value of `key` was refused and why; OK, error icon.
void ShowRefusedValue(const std::string& key, const std::string& text, const std::string& reason);

// Ids of the texts that only this part of the wizard uses.
enum WizardRecordTextId : int {
    kSettingsCaption = 10250,
    kMissingFoldersText = 10251,
    kRefusedFileNamesText = 10252,
    kRefusedValueText = 10253,
    kDecimalNumberText = 10254,
    kWholeNumberText = 10255,
    kOutOfRangeText = 10256,
    kSettingsNotSavedText = 10257,
    kRefusedValueCaption = 10258,
};

// `pattern` with %1, %2 and %3 replaced by the arguments.
std::string FormatText(std::string pattern, const std::string& a1, const std::string& a2 = {},
                       const std::string& a3 = {});
