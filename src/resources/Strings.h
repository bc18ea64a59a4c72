#pragma once
// The compiled-in Russian string table, one file per part of the program so
// that each keeps its own texts; RussianStrings() joins them.
#include <span>

#include "resources/TextEntries.h"

std::span<const StringEntry> StringsDevice();    // descriptions, journal, utilities
std::span<const StringEntry> StringsComm();      // link, Modbus results
std::span<const StringEntry> StringsApp();       // main window and small forms
std::span<const StringEntry> StringsPages();     // feature pages and service forms
std::span<const StringEntry> StringsWizard();    // the wizard's analysers (the wizard's ids are 10000 and up)
std::span<const StringEntry> StringsWizardRecords(); // the wizard's stage table, records, settings
std::span<const StringEntry> StringsWizardUi();  // the wizard window
std::span<const StringEntry> StringsServices();  // the service tools

std::span<const CaptionEntry> CaptionsApp();
std::span<const CaptionEntry> CaptionsPages();
std::span<const CaptionEntry> CaptionsSheets();
std::span<const CaptionEntry> CaptionsWizardUi();
std::span<const CaptionEntry> CaptionsDumpForms();
std::span<const CaptionEntry> CaptionsMmi();
