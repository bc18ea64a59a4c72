/*
 * Turns the stages of a wizard run into one report table and one signal table per check stage, and
 * writes them as CSV files. CollectReportStages takes the data from the engine and the two sets,
 * ComposeResultsReport lays out the rows, and SaveResultsReport and WriteStageSignalFiles write
 * through the shared WriteTable. A file is noted in the TResultsFolder only after it was written,
 * because that list later decides what may be deleted.
 */
#include "MeasureModuleWizard/ResultsReport.h"

#include <system_error>

#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/ResultsFolder.h"
#include "MeasureModuleWizard/SensorTestConditions.h"
#include "lib/CsvFileWriter.h"
#include "lib/GridIo.h"
#include "lib/MyWizard/WizardEngine.h"
#include "lib/Utilities.h"
#include "platform/FormatFloat.h"

namespace fs = std::filesystem;

namespace {
// Stages below this range report through a configurator, stages inside it through an analyzer.
// CollectReportStages gives a stage above it neither pointer, so it gets no section.
constexpr unsigned kFirstCheckStage = 3;
constexpr unsigned kLastCheckStage = 8;

// The report's fixed texts, in the program's language.
enum ReportText : int {
    kTextVersionOfDate = 44,      // "%s от %s"
    kTextPmVersion = 167,         // "Версия ПО МП: "
    kTextMmVersion = 172,         // "Версия ПО ИМ: "
    kTextReportFile = 10000,      // "Отчёт"
    kTextDate = 10105,            // "Дата:"
    kTextTime = 10106,            // "Время:"
    kTextNotCompleted = 10107,    // "Этап не завершён"
    kTextFailedVerdict = 10108,   // "Не пройден"
    kTextCriteriaMissing = 10109, // "Критерии этапа не прочитаны: ..."
    kTextConditions = 10260,      // "Условия проверки:"
    kTextSignalsFolder = 10269,   // "Исходные сигналы"
    kTextProgramVersion = 10270,  // "Версия ПО ПК:"
};

void AddStageSection(TGridContainer& report, const tReportStage& stage)
{
    const bool checkStage = stage.id >= kFirstCheckStage && stage.id <= kLastCheckStage;
    // Which pointer is required depends on the kind of stage, so the calls below need no null
    // check of their own.
    if (!stage.enabled || (checkStage ? stage.analyzer == nullptr : stage.configurator == nullptr))
        return;
    report.AddRecord(MakeRow({stage.title}));
    if (!checkStage)
        stage.configurator->GetParamsTable(report);
    else if (!stage.completed)
        report.AddRecord(MakeRow({"", LoadStdString(kTextNotCompleted), "", "", LoadStdString(kTextFailedVerdict)}));
    else
        stage.analyzer->GetReport(report);
    // Independent of `completed`: the note follows the analyzer's rows as well as the row of an
    // unfinished stage.
    if (checkStage && stage.criteriaMissing)
        report.AddRecord(MakeRow({"", LoadStdString(kTextCriteriaMissing)}));
    report.AddRecord(TGridRecord{});
}

bool IsRegularOrMissing(const fs::path& file)
{
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    // Another error, such as a refused access, yields neither of these types, so the file counts
    // as not writable.
    return type == fs::file_type::regular || type == fs::file_type::not_found;
}

// Replaces `file` whole with `table`; a link in its place is refused, so that
// a planted link cannot send the write out of the result folder.
bool WriteTable(const TGridContainer& table, const fs::path& file)
{
    if (!IsRegularOrMissing(file))
        return false;
    TCsvFileWriter writer(file);
    // Close runs only after all rows were accepted, and its own result counts too: a failure there
    // makes the whole write fail.
    return WriteGridContainer(table, &writer, true) && writer.Close();
}
} // namespace

std::string ReportFileName() { return LoadStdString(kTextReportFile) + ".csv"; }

std::string SignalsFolderName() { return LoadStdString(kTextSignalsFolder); }

std::string ProgramVersionText(const std::string& version, const std::string& buildDate)
{
    std::string text = LoadStdString(kTextVersionOfDate);
    for (const std::string* part : {&version, &buildDate})
        if (const auto at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, *part);
    return text;
}

std::vector<tReportStage> CollectReportStages(TWizardEngine& engine, const TMmWizardConfiguratorsDataSet& configurators,
                                              const TMmWizardAnalyzersSet& analyzers,
                                              const std::vector<bool>& completed)
{
    std::vector<tReportStage> stages;
    for (unsigned id = 0; id < TMmWizardAnalyzersSet::kSlots; ++id) {
        const TWizardStage* stage = engine.FindStage(id);
        // Ids without a stage are skipped, so a position in the result may differ from the stage
        // id; use the `id` field, not the index.
        if (stage == nullptr)
            continue;
        tReportStage entry;
        entry.id = id;
        entry.title = stage->GetInfo().title;
        entry.enabled = stage->GetStatus().enabled;
        // Both pointers are borrowed and never freed here, so what they point to must outlive the
        // collected entries. criteriaMissing is not set in this function and keeps its default,
        // false.
        entry.configurator = id < kFirstCheckStage ? configurators.GetConfigurator(id) : nullptr;
        entry.analyzer = id >= kFirstCheckStage && id <= kLastCheckStage ? analyzers.GetAnalyzer(id) : nullptr;
        // The size is tested first, so a short vector is allowed: with four entries, stage 5
        // counts as not completed.
        entry.completed = id < completed.size() && completed[id];
        stages.push_back(entry);
    }
    return stages;
}

TGridContainer ComposeResultsReport(const tReportInput& input)
{
    TGridContainer report;
    report.SetHeader(MakeRow({"", "", "", "", ""}));
    report.AddRecord(MakeRow({LoadStdString(kTextDate)}));
    report.AddRecord(MakeRow({"", FormatDateTime("dd/mm/yyyy", input.savedAt)}));
    report.AddRecord(MakeRow({LoadStdString(kTextTime)}));
    report.AddRecord(MakeRow({"", FormatDateTime("hh:nn:ss", input.savedAt)}));
    report.AddRecord(MakeRow({LoadStdString(kTextConditions)}));
    // The order of this list is the order of the rows. With testConditions 1 only the water bit is
    // set, so the mode row takes its clear text and the filling row its set text.
    for (std::uint8_t condition : {kConditionEngineerMode, kConditionFilledWithWater})
        report.AddRecord(MakeRow({"", GetConditionName(condition),
                                  ConditionToText(condition, (input.testConditions & condition) != 0)}));
    for (const auto& [name, value] : input.identity)
        report.AddRecord(MakeRow({"", name, value}));
    report.AddRecord(MakeRow({"", LoadStdString(kTextPmVersion), input.pmVersion}));
    report.AddRecord(MakeRow({"", LoadStdString(kTextMmVersion), input.mmVersion}));
    report.AddRecord(MakeRow({"", LoadStdString(kTextProgramVersion), input.programVersion}));
    for (const tReportStage& stage : input.stages)
        AddStageSection(report, stage);
    return report;
}

bool SaveResultsReport(const TGridContainer& report, TResultsFolder& folder)
{
    const fs::path file = folder.Path() / ReportFileName();
    if (!WriteTable(report, file))
        return false;
    // Noted only now, so that a file this save failed to write is not put on the list for
    // deletion.
    folder.NoteWritten(file);
    return true;
}

SignalFilesResult WriteStageSignalFiles(const StagesSignalsRepository& repository,
                                        const std::vector<tReportStage>& stages, const fs::path& folder,
                                        TResultsFolder& results)
{
    for (const tReportStage& stage : stages) {
        if (!stage.enabled || stage.id < kFirstCheckStage || stage.id > kLastCheckStage)
            continue;
        const std::vector<NamedSignal> signals = repository.GetStageSignals(stage.id);
        TGridContainer table;
        // A stage without signals skips the filling, yet its empty table still goes to WriteTable
        // below. The test also guards front(), which must not be called on an empty vector.
        if (!signals.empty()) {
            const std::size_t length = signals.front().samples.size();
            TGridRecord header;
            for (unsigned j = 0; j < signals.size(); ++j) {
                // Checked while the header is built, before a sample is read: the row loop indexes
                // every signal up to `length`. Lengths 500, 500 and 499 end the whole call at the
                // third signal, with no file for this stage.
                if (signals[j].samples.size() != length)
                    return SignalFilesResult::LengthsDiffer;
                header.SetField(j, signals[j].name);
            }
            table.SetHeader(header);
            // Signals are stored one by one but written side by side: row k holds sample k of each
            // signal. Two signals of three samples give the header and three rows of two fields.
            for (std::size_t k = 0; k < length; ++k) {
                TGridRecord row;
                for (unsigned j = 0; j < signals.size(); ++j)
                    row.SetField(j, FloatToStr(signals[j].samples[k]));
                table.AddRecord(row);
            }
        }
        // The title is cleaned because a '/' in it would point into another folder. Titles must
        // still differ after cleaning, since equal ones share one file.
        const fs::path file = folder / (SafeFileNameComponent(stage.title) + ".csv");
        if (!WriteTable(table, file))
            return SignalFilesResult::WriteFailed;
        results.NoteWritten(file);
    }
    return SignalFilesResult::Written;
}
