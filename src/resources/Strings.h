#pragma once
// The compiled-in Russian string table, one file per subsystem so that each
// keeps its own texts; RussianStrings() joins them.
#include <span>

#include "resources/TextEntries.h"

std::span<const StringEntry> StringsDevice();    // subsystem 1: descriptions, journal, utilities
std::span<const StringEntry> StringsComm();      // subsystem 2: link, Modbus results
std::span<const StringEntry> StringsApp();       // subsystem 3: main window and small forms
std::span<const StringEntry> StringsPages();     // subsystem 4: feature pages and service forms
std::span<const StringEntry> StringsWizard();    // subsystems 5 and 6: ids 10000 and up
std::span<const StringEntry> StringsWizardRecords(); // subsystem 6: stage table, records, settings
std::span<const StringEntry> StringsWizardUi();  // subsystem 7
std::span<const StringEntry> StringsServices();  // subsystem 4: the service tools

std::span<const CaptionEntry> CaptionsApp();
std::span<const CaptionEntry> CaptionsPages();
std::span<const CaptionEntry> CaptionsSheets();
std::span<const CaptionEntry> CaptionsWizardUi();
std::span<const CaptionEntry> CaptionsDumpForms();
std::span<const CaptionEntry> CaptionsMmi();
