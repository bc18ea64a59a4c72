/*
 * Collects the readings of a run by stage, parameter and poll round, and turns them into a summary
 * table, a log table and files. Init must come first, as it lays out the stages and keeps the
 * plan's pointer that the later steps read. During a stage, time stamps and values are appended
 * separately and belong together only by their position. CalculateStageStatistics then closes the
 * stage, which admits it to the summary; the log also shows stages that were not closed.
 */
#include "MeasureModuleWizard/DelayPollingData.h"

#include "MeasureModuleWizard/ValueText.h"
#include "lib/TableFileText.h"
#include "platform/Codepage.h"

namespace {
// Cells are joined without quoting or escaping, so WriteDelayTable has to test each one with
// IsStorableCell before calling this.
void AppendLine(std::string& text, const TGridRecord& row)
{
    for (unsigned i = 0; i < row.GetFieldsCount(); ++i) {
        if (i > 0)
            text += ';';
        text += row[i];
    }
    text += "\r\n";
}
} // namespace

void TPollingDataStorage::Init(const tConfig* config)
{
    config_ = config;
    stages_.clear();
    // Only reserves memory; the number of rounds recorded may be smaller or larger.
    const auto rounds = static_cast<std::size_t>(PlannedRounds(*config));
    for (const auto& plan : config->stages) {
        tStageData stage;
        stage.controlValues.assign(plan.size(), 0.0f);
        stage.times.reserve(rounds);
        for (const std::string& name : config->pollParams) {
            tParameterStageData param;
            param.name = name;
            param.values.reserve(rounds);
            stage.params.push_back(std::move(param));
        }
        stages_.push_back(std::move(stage));
    }
}

void TPollingDataStorage::AddTimeStamp(std::size_t stage, const DateTime& time) { stages_.at(stage).times.push_back(time); }

// A failed read must still be added, as an empty value. If round 2 were left out, the value of
// round 3 would land on the time of round 2. An index outside the plan given to Init throws
// std::out_of_range.
void TPollingDataStorage::AddValue(std::size_t stage, std::size_t param, std::optional<float> value)
{
    stages_.at(stage).params.at(param).values.push_back(value);
}

void TPollingDataStorage::CalculateStageStatistics(std::size_t stage)
{
    tStageData& data = stages_.at(stage);
    const auto& plan = config_->stages.at(stage);
    // These are the planned values, not values read back. controlValues got its size in Init, so
    // the plan must not gain control values in between.
    for (std::size_t i = 0; i < plan.size(); ++i)
        data.controlValues[i] = plan[i].value;
    for (tParameterStageData& param : data.params) {
        std::vector<double> read;
        for (const auto& value : param.values)
            if (value)
                read.push_back(*value);
        // With no value read, the default statistics replace any earlier ones, and
        // FillSummaryTable leaves the cells empty when the count is 0.
        param.statistics = read.empty() ? tSignalStatistics{} : CalculateStatistics(read);
    }
    data.complete = true;
}

void TPollingDataStorage::FillSummaryTable(TGridContainer* table) const
{
    table->Clear();
    TGridRecord header;
    // Gives the reference below something to bind to when the plan has no stages; the header then
    // holds only the polled names.
    const std::vector<tParamValuePair> none;
    const auto& first = config_->stages.empty() ? none : config_->stages.front();
    for (const tParamValuePair& pair : first)
        header.SetField(header.GetFieldsCount(), pair.name);
    for (const std::string& name : config_->pollParams) {
        header.SetField(header.GetFieldsCount(), name + " Avg");
        header.SetField(header.GetFieldsCount(), name + " RMS");
    }
    table->SetHeader(header);
    for (const tStageData& stage : stages_) {
        if (!stage.complete)
            continue;
        TGridRecord row;
        // Columns follow the position in stage 1, not the name. Missing values are filled with
        // empty cells so that the appended averages stay under their headings.
        for (std::size_t i = 0; i < first.size(); ++i)
            row.SetField(static_cast<unsigned>(i), i < stage.controlValues.size() ? ToString(stage.controlValues[i]) : "");
        for (const tParameterStageData& param : stage.params) {
            const bool any = param.statistics.count > 0;
            row.SetField(row.GetFieldsCount(), any ? ToString(param.statistics.mean) : "");
            // The column headed RMS takes the standard deviation.
            row.SetField(row.GetFieldsCount(), any ? ToString(param.statistics.standardDeviation) : "");
        }
        table->AddRecord(row);
    }
}

void TPollingDataStorage::FillLogTable(TGridContainer* table) const
{
    table->Clear();
    TGridRecord header;
    header.SetField(0, "Время");
    for (const std::string& name : config_->pollParams)
        header.SetField(header.GetFieldsCount(), name);
    table->SetHeader(header);
    for (const tStageData& stage : stages_) {
        // The time stamps decide the number of rows: a round with a time but no value yet gets an
        // empty cell, and a value without a time is not shown.
        for (std::size_t round = 0; round < stage.times.size(); ++round) {
            TGridRecord row;
            row.SetField(0, DateTimeToStr(stage.times[round]));
            for (const tParameterStageData& param : stage.params) {
                const bool read = round < param.values.size() && param.values[round].has_value();
                row.SetField(row.GetFieldsCount(), read ? ToString(*param.values[round]) : "");
            }
            table->AddRecord(row);
        }
    }
}

std::filesystem::path MakeLogFileName(const std::filesystem::path& name)
{
    std::filesystem::path log = name;
    // Only the last extension is split off, so "a.b.csv" gives "a.b_log.csv"; the folder stays the
    // same.
    log.replace_filename(name.stem().string() + "_log" + name.extension().string());
    return log;
}

std::string ProposedSummaryName(unsigned serialNumber, const DateTime& today)
{
    return "amp_delay_sn" + std::to_string(serialNumber) + "_" + FormatDateTime("ddmmyy", today) +
           "_sensor_XXYYYY.csv";
}

bool WriteDelayTable(const TGridContainer& table, const std::filesystem::path& file)
{
    std::string text;
    // Row 0 stands for the header, so record r - 1 belongs to row r and the loop runs through the
    // record count itself.
    for (unsigned r = 0; r <= table.GetRecordsCount(); ++r) {
        const TGridRecord& row = r == 0 ? table.GetHeader() : table.GetRecord(r - 1);
        for (unsigned i = 0; i < row.GetFieldsCount(); ++i)
            if (!IsStorableCell(row[i]))
                return false;
        AppendLine(text, row);
    }
    // The whole text is checked and converted before the file is touched, so a character that
    // Windows-1251 lacks returns false without writing.
    const std::optional<std::string> bytes = Utf8ToCp1251(text);
    if (!bytes)
        return false;
    try {
        WriteTableFile(file, *bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
