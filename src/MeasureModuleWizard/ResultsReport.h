#pragma once
// The report "Отчёт.csv" and the source-signal files of a wizard run, built
// from what the stages left behind. The window gathers the inputs (stage
// titles and flags, records, analysers, identity texts); composing and writing
// need no window.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "MeasureModuleWizard/Analyzer.h"
#include "MeasureModuleWizard/Configurator.h"
#include "MeasureModuleWizard/StagesSignalsRepository.h"
#include "lib/GridContainer.h"
#include "platform/DateTime.h"

class TResultsFolder;
class TWizardEngine;
class TMmWizardConfiguratorsDataSet;
class TMmWizardAnalyzersSet;

struct tReportStage {
    unsigned id = 0;
    std::string title;
    bool enabled = true;
    IConfigurator* configurator = nullptr; // stages 0 to 2
    const AnalyzerInterface* analyzer = nullptr; // stages 3 to 8
    // A check stage that never completed its run counts as failed: its
    // analyser's verdicts are not its own.
    bool completed = false;
    // The operator chose Ignore for a damaged criteria section: the stage was
    // judged against zero ranges.
    bool criteriaMissing = false;
};

struct tReportInput {
    DateTime savedAt;
    std::uint8_t testConditions = 0; // bit 0 water, bit 1 engineer mode
    // The report's identity rows after the test conditions: the parameter's
    // short name with ':' and its value text.
    std::vector<std::pair<std::string, std::string>> identity;
    std::string pmVersion, mmVersion, programVersion;
    std::vector<tReportStage> stages; // every stage of the engine, in id order
};

// The stages of `engine` in id order with their titles and enabled flags, the
// records of stages 0 to 2 and the analysers of 3 to 8 from the sets, and
// `completed[id]` (missing ids count as not completed).
std::vector<tReportStage> CollectReportStages(TWizardEngine& engine, const TMmWizardConfiguratorsDataSet& configurators,
                                              const TMmWizardAnalyzersSet& analyzers,
                                              const std::vector<bool>& completed);

// The whole report table: header of five empty fields, date, time, test
// conditions with identity and versions, then one section per enabled stage
// with a record (0 to 2) or an analyser (3 to 8), each ending in an empty line.
TGridContainer ComposeResultsReport(const tReportInput& input);

// The report file ("Отчёт.csv") and the signals sub-folder ("Исходные сигналы"),
// named in the program's language.
std::string ReportFileName();
std::string SignalsFolderName();

// The program line of the report: "1.2.3.4 от 14/12/2026".
std::string ProgramVersionText(const std::string& version, const std::string& buildDate);

// Writes the report into the result folder, replacing an earlier one whole;
// false when it could not be written (a link in its place included).
bool SaveResultsReport(const TGridContainer& report, TResultsFolder& folder);

enum class SignalFilesResult { Written = 0, LengthsDiffer = 1, WriteFailed = 2 };

// One file per enabled check stage (3 to 8) in `folder`, named by the stage's
// title: the signal names, then one line per sample. Stops at the first
// stage whose signals differ in length or whose file cannot be written; the
// files of earlier stages stay. Each written file is noted in `results`.
SignalFilesResult WriteStageSignalFiles(const StagesSignalsRepository& repository,
                                        const std::vector<tReportStage>& stages, const std::filesystem::path& folder,
                                        TResultsFolder& results);
