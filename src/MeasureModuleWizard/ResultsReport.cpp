#include "MeasureModuleWizard/ResultsReport.h"

#include <system_error>

#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/ResultsFolder.h"
#include "MeasureModuleWizard/SensorTestConditions.h"
#include "lib/CsvFileWriter.h"
#include "lib/GridIo.h"
#include "lib/MyWizard/WizardEngine.h"
#include "platform/FormatFloat.h"

namespace fs = std::filesystem;

const char* const kReportFileName = "Отчёт.csv";
const char* const kSignalsFolderName = "Исходные сигналы";

namespace {
constexpr unsigned kFirstCheckStage = 3;
constexpr unsigned kLastCheckStage = 8;

// The report's own texts: it is Russian whatever the interface language.
constexpr const char* kConditionsTitle = "Условия проверки:";
constexpr const char* kPmVersionCaption = "Версия ПО МП: ";
constexpr const char* kMmVersionCaption = "Версия ПО ИМ: ";
constexpr const char* kProgramVersionCaption = "Версия ПО ПК:";
constexpr const char* kNotCompleted = "Этап не завершён";
constexpr const char* kFailedVerdict = "Не пройден";
constexpr const char* kCriteriaMissing = "Критерии этапа не прочитаны: проверка по диапазонам [0..0]";

void AddStageSection(TGridContainer& report, const tReportStage& stage)
{
    const bool checkStage = stage.id >= kFirstCheckStage && stage.id <= kLastCheckStage;
    if (!stage.enabled || (checkStage ? stage.analyzer == nullptr : stage.configurator == nullptr))
        return;
    report.AddRecord(MakeRow({stage.title}));
    if (!checkStage)
        stage.configurator->GetParamsTable(report);
    else if (!stage.completed)
        report.AddRecord(MakeRow({"", kNotCompleted, "", "", kFailedVerdict}));
    else
        stage.analyzer->GetReport(report);
    if (checkStage && stage.criteriaMissing)
        report.AddRecord(MakeRow({"", kCriteriaMissing}));
    report.AddRecord(TGridRecord{});
}

bool IsRegularOrMissing(const fs::path& file)
{
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(file, ec).type();
    return type == fs::file_type::regular || type == fs::file_type::not_found;
}

// Replaces `file` whole with `table`; a link in its place is refused, so that
// a planted link cannot send the write out of the result folder.
bool WriteTable(const TGridContainer& table, const fs::path& file)
{
    if (!IsRegularOrMissing(file))
        return false;
    TCsvFileWriter writer(file);
    return WriteGridContainer(table, &writer, true) && writer.Close();
}
} // namespace

std::vector<tReportStage> CollectReportStages(TWizardEngine& engine, const TMmWizardConfiguratorsDataSet& configurators,
                                              const TMmWizardAnalyzersSet& analyzers,
                                              const std::vector<bool>& completed)
{
    std::vector<tReportStage> stages;
    for (unsigned id = 0; id < TMmWizardAnalyzersSet::kSlots; ++id) {
        const TWizardStage* stage = engine.FindStage(id);
        if (stage == nullptr)
            continue;
        tReportStage entry;
        entry.id = id;
        entry.title = stage->GetInfo().title;
        entry.enabled = stage->GetStatus().enabled;
        entry.configurator = id < kFirstCheckStage ? configurators.GetConfigurator(id) : nullptr;
        entry.analyzer = id >= kFirstCheckStage && id <= kLastCheckStage ? analyzers.GetAnalyzer(id) : nullptr;
        entry.completed = id < completed.size() && completed[id];
        stages.push_back(entry);
    }
    return stages;
}

TGridContainer ComposeResultsReport(const tReportInput& input)
{
    TGridContainer report;
    report.SetHeader(MakeRow({"", "", "", "", ""}));
    report.AddRecord(MakeRow({"Дата:"}));
    report.AddRecord(MakeRow({"", FormatDateTime("dd/mm/yyyy", input.savedAt)}));
    report.AddRecord(MakeRow({"Время:"}));
    report.AddRecord(MakeRow({"", FormatDateTime("hh:nn:ss", input.savedAt)}));
    report.AddRecord(MakeRow({kConditionsTitle}));
    for (std::uint8_t condition : {kConditionEngineerMode, kConditionFilledWithWater})
        report.AddRecord(MakeRow({"", GetConditionName(condition),
                                  ConditionToText(condition, (input.testConditions & condition) != 0)}));
    for (const auto& [name, value] : input.identity)
        report.AddRecord(MakeRow({"", name, value}));
    report.AddRecord(MakeRow({"", kPmVersionCaption, input.pmVersion}));
    report.AddRecord(MakeRow({"", kMmVersionCaption, input.mmVersion}));
    report.AddRecord(MakeRow({"", kProgramVersionCaption, input.programVersion}));
    for (const tReportStage& stage : input.stages)
        AddStageSection(report, stage);
    return report;
}

bool SaveResultsReport(const TGridContainer& report, TResultsFolder& folder)
{
    const fs::path file = folder.Path() / kReportFileName;
    if (!WriteTable(report, file))
        return false;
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
        if (!signals.empty()) {
            const std::size_t length = signals.front().samples.size();
            TGridRecord header;
            for (unsigned j = 0; j < signals.size(); ++j) {
                if (signals[j].samples.size() != length)
                    return SignalFilesResult::LengthsDiffer;
                header.SetField(j, signals[j].name);
            }
            table.SetHeader(header);
            for (std::size_t k = 0; k < length; ++k) {
                TGridRecord row;
                for (unsigned j = 0; j < signals.size(); ++j)
                    row.SetField(j, FloatToStr(signals[j].samples[k]));
                table.AddRecord(row);
            }
        }
        const fs::path file = folder / (SafeFileNameComponent(stage.title) + ".csv");
        if (!WriteTable(table, file))
            return SignalFilesResult::WriteFailed;
        results.NoteWritten(file);
    }
    return SignalFilesResult::Written;
}
