/*
 * Builds the messages about refused values by filling the numbered places of string table
 * patterns, and shows the finished message in an error dialog.
 */
#include "MeasureModuleWizard/WizardRecordTexts.h"

#include "lib/Utilities.h"
#include "platform/DialogService.h"

std::string FormatText(std::string pattern, const std::string& a1, const std::string& a2, const std::string& a3)
{
    const std::string* args[] = {&a1, &a2, &a3};
    std::string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the end or before anything but 1 to 3 is copied as it stands. Inserted
        // arguments are not scanned again, so a user's text containing "%1" stays unchanged.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '3') {
            result += *args[pattern[i + 1] - '1'];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

std::string DecimalNumberExpected()
{
    return LoadStdString(kDecimalNumberText);
}

std::string WholeNumberExpected(long long min, unsigned long long max)
{
    return FormatText(LoadStdString(kWholeNumberText), std::to_string(min), std::to_string(max));
}

std::string NumberOutOfRange()
{
    return LoadStdString(kOutOfRangeText);
}

void ShowRefusedValue(const std::string& key, const std::string& text, const std::string& reason)
{
    Dialogs().MessageBox(FormatText(LoadStdString(kRefusedValueText), key, text, reason),
                         LoadStdString(kRefusedValueCaption), MB_OK | MB_ICONERROR);
}
