/*
 * Saves wizard results into a temporary folder tree and checks the outcome returned, the prompts
 * raised and the files left on disk. The fixture fills one request, SaveWizardResults turns it
 * into a result folder and, on demand, a zip, and RecordingPrompts answers in the user's place.
 * The request points at the fixture's sensor, analyzer and signals, so a change to them shows in
 * the next save. Archiver tests use either an installed 7zz or a shell script put at program/7z.
 * Language, PATH and the current folder belong to the whole process, so a test that changes one
 * puts it back before it checks results.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeasureModuleWizard/MmConfigWizard.h"
#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/ResultsSaving.h"
#include "MeasureModuleWizard/SensorData.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "platform/Codepage.h"
#include "platform/FormatFloat.h"
#include "platform/ProcessRunner.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "WizardTestSupport.h"

namespace fs = std::filesystem;

namespace {
// Takes the user's place in a save. Each prompt appends one word to calls, so a single vector
// comparison proves which prompts came, in what order, and that no others did.
class RecordingPrompts : public IResultsSavingPrompts {
public:
    void FolderNotCreated(ResultFolderStatus s, const std::string&) override { calls.push_back("folder"); folderStatus = s; }
    void FolderReady() override { calls.push_back("ready"); }
    // Both retry prompts draw on the same counter. With retries = 1 the first prompt answers true
    // and leaves 0, the second answers false; with the default 0 the first prompt already means
    // Cancel.
    bool RetryReport() override { calls.push_back("report"); return retries-- > 0; }
    bool RetrySignalsFolder() override { calls.push_back("signals folder"); return retries-- > 0; }
    void SignalFilesFailed(SignalFilesResult r) override { calls.push_back("signal files"); signalResult = r; }
    void ArchiveNotMade(ArchiveStatus s) override { calls.push_back("archive"); archiveStatus = s; }
    void DeleteFailed() override { calls.push_back("delete"); }
    // Counted apart from calls: the number of waits depends on how long the archiver runs, and
    // logging them would make the prompt order impossible to compare.
    void WhileArchiving() override { ++waits; }

    std::vector<std::string> calls;
    int retries = 0;
    int waits = 0;
    // The three results start at their success values, so a failure value found here must have
    // come from a callback. Clearing calls does not reset them.
    ResultFolderStatus folderStatus = ResultFolderStatus::Ready;
    SignalFilesResult signalResult = SignalFilesResult::Written;
    ArchiveStatus archiveStatus = ArchiveStatus::Created;
};

// The file as UTF-8 text with its CR LF kept.
std::string ReadText(const fs::path& file) { return Cp1251ToUtf8(ReadBytes(file)); }

// Splits at CR LF only. The text after the last break is kept even when empty: "a\r\nb\r\n" gives
// "a", "b" and "", and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // After a final CR LF start equals the size of the text, which substr accepts and answers with
    // an empty string.
    lines.push_back(text.substr(start));
    return lines;
}

// Makes a file that can be started by its path: the first line names the shell and the mode sets
// the execute bits. The body may use the arguments as $1, $2 and so on.
void WriteScript(const fs::path& file, const std::string& body)
{
    WriteBytes(file, "#!/bin/sh\n" + body);
    ::chmod(file.c_str(), 0755);
}

class ResultsSavingTest : public ::testing::Test {
protected:
    // Makes the report and program folders but not the result folder, so a plain save has to
    // create that one itself. The program folder stays empty until a test writes an archiver
    // script into it.
    ResultsSavingTest()
    {
        fs::create_directory(reports);
        fs::create_directory(program);
        // Both texts hold a path separator, and the serial number would climb out of the report
        // folder if used as it stands. The same two texts are repeated in the folder name below;
        // change them together.
        sensor.typesize.value = "25/40";
        sensor.serialNumber.value = "../x";
        analyzer.SetSignals({{1.0, 2.0, 3.0}});
        analyzer.Analyze();

        request.reportFolder = reports;
        // The folder name gets 09:05 and the report 09:07:30, so the check of the report's time
        // line can tell savedAt from the time in the folder name.
        request.folderName = ComposeResultFolderName("25/40", "../x", DateTime{2026, 12, 14, 9, 5, 0, 0});
        request.report.savedAt = DateTime{2026, 12, 14, 9, 7, 30, 0};
        // With the value 1 the report must read "Водой" for the filling and "Базовый" for the
        // mode.
        request.report.testConditions = 1;
        request.report.identity = {{"Серийный номер:", "4711"}, {"Плата ИМ:", "6230"}};
        request.report.pmVersion = "1.2.3";
        request.report.mmVersion = "4.5";
        request.report.programVersion = "1.0.0.0 от 14.12.2026";
        // The first flag enables a stage: stage 6 has it off and must be missing from the report.
        // The flag after the analyzer marks completion: stages 3 and 4 share one analyzer, so only
        // this flag can make stage 4 read as not completed.
        request.report.stages = {
            {0, "Выбор сенсора", true, &sensor, nullptr, false, false},
            {3, "Проверка исходных сигналов", true, nullptr, &analyzer, true, false},
            {4, "Проверка фильтрованных сигналов", true, nullptr, &analyzer, false, false},
            {6, "Проверка статического режима амплитудного регулятора", false, nullptr, &analyzer, true, false},
        };
        NamedSignal x("SourceSignalX"), y("SourceSignalY");
        // The values cover a plain fraction, a number with ten digits and one that needs an
        // exponent; they must come out as 0,5 then 1234567,125 then 1E-7. Both signals have three
        // samples because unequal lengths stop a save.
        x.samples = {0.5, 1234567.125, 1e-7};
        y.samples = {-2.0, 8.0, 0.25};
        signals.AddStageSignal(3, x);
        signals.AddStageSignal(3, y);
        // The request holds a pointer, not a copy, so signals replaced between two saves reach the
        // second one.
        request.signals = &signals;
        request.programFolder = program;
    }

    // Built from the reports member and not from request.reportFolder, so it still finds the
    // result when a test clears that field or makes it relative.
    fs::path ResultFolder() const { return reports / request.folderName; }

    // Must stay the first member: reports and program are built from it. The request comes after
    // the sensor, analyzer and signals it points at, so it is destroyed before them.
    TempFolder temp;
    fs::path reports = temp / "reports";
    fs::path program = temp / "program";
    tSensorData sensor;
    TSingleSignalElementaryAnalyzer analyzer;
    StagesSignalsRepository signals;
    tResultsSaveRequest request;
    RecordingPrompts prompts;
};
} // namespace

TEST(ResultsFolderNames, UserTextStaysOneFolderBelowTheReportFolder)
{
    // Each forbidden character becomes one underscore, while dots inside a longer text stay. Only
    // a text that is empty, "." or ".." as a whole turns into "_". The length 3 is needed for the
    // text with a zero byte, which would otherwise end after "a".
    const struct {
        std::string text, safe;
    } cases[] = {
        {"../x", ".._x"}, {"25/40", "25_40"}, {"a\\b<c>d:e\"f|g?h*i", "a_b_c_d_e_f_g_h_i"},
        {"", "_"}, {".", "_"}, {"..", "_"}, {std::string("a\0b", 3), "a_b"}, {"tab\there", "tab_here"},
        {"Ду 25 №7", "Ду 25 №7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileNameComponent(c.text), c.safe) << c.text;
    // The date is written day first with leading zeros, and the seconds are dropped, not rounded:
    // 17:08:59 gives 17-08.
    EXPECT_EQ(ComposeResultFolderName("25/40", "../x", DateTime{2026, 3, 4, 17, 8, 59, 0}),
              "Настройка датчика 25_40 .._x 04-03-2026 17-08");
}

TEST_F(ResultsSavingTest, AFolderThatCannotBeUsedIsRefused)
{
    const struct {
        fs::path reportFolder;
        ResultFolderStatus status;
    } cases[] = {
        {"", ResultFolderStatus::NoReportFolder},
        {temp / "missing", ResultFolderStatus::ReportFolderMissing},
    };
    for (const auto& c : cases) {
        TResultsFolder folder(c.reportFolder, "name");
        EXPECT_EQ(folder.Ensure(), c.status);
    }
    // A link or a file where the result folder would be is not written through.
    fs::create_directory(temp / "elsewhere");
    // The link leads to a real folder, so a check that follows links would take it for a usable
    // result folder.
    fs::create_directory_symlink(temp / "elsewhere", reports / "linked");
    WriteBytes(reports / "file", "x");
    EXPECT_EQ(TResultsFolder(reports, "linked").Ensure(), ResultFolderStatus::NotAFolder);
    EXPECT_EQ(TResultsFolder(reports, "file").Ensure(), ResultFolderStatus::NotAFolder);

    // A whole save with no report folder must stop at its first step: "folder" is the only prompt,
    // with no "ready" and no report prompt after it.
    request.reportFolder.clear();
    EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::NotSaved);
    EXPECT_EQ(prompts.calls, std::vector<std::string>{"folder"});
    EXPECT_EQ(prompts.folderStatus, ResultFolderStatus::NoReportFolder);
}

TEST_F(ResultsSavingTest, SavesTheReportAndOneSignalFilePerEnabledCheckStage)
{
    ASSERT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::Saved);
    EXPECT_EQ(prompts.calls, std::vector<std::string>{"ready"});
    // An empty parent path means the composed name holds no separator, so the result folder lies
    // directly in the report folder.
    ASSERT_EQ(fs::path(request.folderName).parent_path(), fs::path());
    ASSERT_TRUE(fs::is_directory(ResultFolder()));

    const std::string report = ReadText(ResultFolder() / "Отчёт.csv");
    const std::vector<std::string> lines = Lines(report);
    // Guards the copy of the first 14 lines below, which would run past the end of a shorter
    // report.
    ASSERT_GE(lines.size(), 16u);
    const std::vector<std::string> head{";;;;", "Дата:", ";14.12.2026", "Время:", ";09:07:30", "Условия проверки:",
                                        ";Режим:;Базовый", ";Заполнен:;Водой", ";Серийный номер:;4711",
                                        ";Плата ИМ:;6230", ";Версия ПО МП: ;1.2.3", ";Версия ПО ИМ: ;4.5",
                                        ";Версия ПО ПК:;1.0.0.0 от 14.12.2026", "Выбор сенсора"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14), head);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n") << "the last line written is empty";
    EXPECT_NE(report.find("Проверка исходных сигналов\r\n;Параметр;Значение;Диапазон;Проверка\r\n"), std::string::npos);
    // Stage 4 never completed: it counts as failed, whatever its analyser holds.
    EXPECT_TRUE(report.ends_with("\r\n\r\nПроверка фильтрованных сигналов\r\n;Этап не завершён;;;Не пройден\r\n"));
    EXPECT_EQ(report.find("амплитудного"), std::string::npos) << "a disabled stage is left out";
    EXPECT_NE(ReadBytes(ResultFolder() / "Отчёт.csv").find("\xC4\xE0\xF2\xE0:"), std::string::npos)
        << "Windows-1251 on disk, not UTF-8";

    const fs::path sub = ResultFolder() / "Исходные сигналы";
    // Signals are columns and samples are rows: the first samples 0.5 and -2.0 give "0,5;-2".
    // Unlike the report, the file has no CR LF after its last row.
    EXPECT_EQ(ReadText(sub / "Проверка исходных сигналов.csv"),
              "SourceSignalX;SourceSignalY\r\n0,5;-2\r\n1234567,125;8\r\n1E-7;0,25");
    EXPECT_EQ(ReadText(sub / "Проверка фильтрованных сигналов.csv"), "") << "no signals: an empty file";
    // Two files for four stages: the sensor choice has no analyzer and stage 6 is disabled, so
    // neither gets one.
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 2);
}

// In English the report's own lines, its file and folder names and the
// archive's messages come from the language module, none left in Russian.
TEST_F(ResultsSavingTest, InEnglishTheReportAndTheArchiveMessagesSpeakEnglish)
{
    // Russian letters in UTF-8 begin with the byte D0 or D1, so finding either one is enough. It
    // works only on UTF-8 text, not on the raw bytes of a report.
    const auto cyrillic = [](const std::string& text) {
        return text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos;
    };
    EXPECT_EQ(ProgramVersionText("1.0.0.0", "14.12.2026"), "1.0.0.0 от 14.12.2026");
    ASSERT_TRUE(SelectResourceModule(Language::English,
                                     fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU"));
    // Titles, identity captions and the program version reach the save as finished text, so the
    // test has to supply them in English. The version was joined in Russian by the fixture and is
    // composed again now that English is selected.
    request.report.identity = {{"Serial number:", "4711"}};
    request.report.stages[0].title = "Sensor choice";
    request.report.stages[1].title = "Source signals check";
    request.report.stages[2].title = "Filtered signals check";
    request.report.programVersion = ProgramVersionText("1.0.0.0", "14.12.2026");
    const SaveResultsOutcome outcome = SaveWizardResults(request, prompts);
    std::vector<std::string> archiveTexts;
    for (ArchiveStatus status : {ArchiveStatus::Created, ArchiveStatus::NoArchiver, ArchiveStatus::ArchiveExists,
                                 ArchiveStatus::NotStarted, ArchiveStatus::Failed, ArchiveStatus::NoArchive})
        archiveTexts.push_back(ArchiveStatusText(status));
    // Everything that depends on the language is gathered before this line and checked after it. A
    // failed ASSERT leaves the test at once, and before this line it would leave English selected
    // for the tests that follow.
    SelectResourceModule(Language::Russian, {});

    ASSERT_EQ(outcome, SaveResultsOutcome::Saved);
    const std::string report = ReadText(ResultFolder() / "Report.csv");
    const std::vector<std::string> lines = Lines(report);
    // The highest index used below is 11. This request has one identity line where the fixture has
    // two, so the version lines stand one place higher than in the Russian report.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[1], "Date:");
    EXPECT_EQ(lines[3], "Time:");
    EXPECT_EQ(lines[5], "Test conditions:");
    EXPECT_TRUE(lines[9].starts_with(";Processor module firmware:")) << lines[9];
    EXPECT_TRUE(lines[10].starts_with(";Measuring module firmware:")) << lines[10];
    EXPECT_EQ(lines[11], ";PC software version:;1.0.0.0 of 14.12.2026");
    EXPECT_TRUE(report.ends_with("Filtered signals check\r\n;Stage not completed;;;Failed\r\n")) << report;
    EXPECT_TRUE(fs::is_directory(ResultFolder() / "Source signals"));
    for (const std::string& text : archiveTexts) {
        EXPECT_FALSE(text.empty());
        EXPECT_FALSE(cyrillic(text)) << text;
    }
    // A set drops duplicates, so equal sizes mean that each status has a text of its own.
    EXPECT_EQ(std::set<std::string>(archiveTexts.begin(), archiveTexts.end()).size(), archiveTexts.size());
}

TEST_F(ResultsSavingTest, ASecondSaveRewritesTheFilesWhole)
{
    ASSERT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::Saved);
    const fs::path signalFile = ResultFolder() / "Исходные сигналы" / "Проверка исходных сигналов.csv";
    // The new signal is shorter and narrower than the first pair: one column with one row in place
    // of two columns with three. Any rest of the old file would show after the 7.
    signals.ClearStageSignals(3);
    NamedSignal x("SourceSignalX");
    x.samples = {7.0};
    signals.AddStageSignal(3, x);
    ASSERT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::Saved);
    EXPECT_EQ(ReadText(signalFile), "SourceSignalX\r\n7");
}

TEST_F(ResultsSavingTest, SignalsOfUnequalLengthStopTheSaveAndKeepEarlierFiles)
{
    NamedSignal a("DacMV"), b("Other");
    // The lengths differ by a single sample, so a check that allowed for small differences would
    // not pass.
    a.samples.assign(1000, 1.0);
    b.samples.assign(999, 1.0);
    signals.AddStageSignal(7, a);
    signals.AddStageSignal(7, b);
    request.report.stages.push_back({7, "Проверка динамического режима амплитудного регулятора", true, nullptr,
                                     &analyzer, true, false});
    EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::NotSaved);
    EXPECT_EQ(prompts.signalResult, SignalFilesResult::LengthsDiffer);
    // Stage 7 stands last in the list, so the file of stage 3 must still be there after the save
    // has stopped.
    EXPECT_TRUE(fs::exists(ResultFolder() / "Исходные сигналы" / "Проверка исходных сигналов.csv"));
}

TEST_F(ResultsSavingTest, ALinkInPlaceOfTheReportIsNotWrittenThrough)
{
    // The folder is made beforehand so that the link can be placed in it. The save accepts an
    // existing folder, which is why "ready" still comes first.
    fs::create_directory(ResultFolder());
    WriteBytes(temp / "outside.txt", "keep");
    fs::create_symlink(temp / "outside.txt", ResultFolder() / "Отчёт.csv");
    // The first report prompt uses up the one retry, the second attempt meets the same link, and
    // the second prompt answers false, which ends the save.
    prompts.retries = 1;
    EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::NotSaved);
    EXPECT_EQ(prompts.calls, (std::vector<std::string>{"ready", "report", "report"})) << "Retry, then Cancel";
    EXPECT_EQ(ReadBytes(temp / "outside.txt"), "keep");
}

TEST_F(ResultsSavingTest, ArchivesWith7zzThenDeletesOnlyWhatItWrote)
{
    // The program folder is empty in this test, so the archiver has to come from PATH. Without one
    // the save could not reach Archived.
    if (FindProgram("7zz").empty())
        GTEST_SKIP() << "7zz (Debian's 7zip) is not installed";
    request.archive = true;
    ASSERT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::Archived);
    EXPECT_EQ(prompts.calls, std::vector<std::string>{"ready"});
    EXPECT_GT(prompts.waits, 0) << "the window keeps painting";
    // The suffix is appended as text because the folder name contains dots: replace_extension
    // would cut the name at the last of them.
    const fs::path zip = ResultFolder().string() + ".zip";
    ASSERT_TRUE(fs::is_regular_file(zip));
    EXPECT_FALSE(fs::exists(ResultFolder()));

    TempFolder listing;
    const fs::path out = listing / "list.txt";
    // The paths go to the shell as arguments $0 and $1, not as part of the command text, because
    // the folder name contains spaces.
    ASSERT_EQ(RunProcess({"/bin/sh", "-c", "7zz l \"$0\" > \"$1\"", zip.string(), out.string()}).exitCode, 0);
    const std::string list = ReadBytes(out);
    // Each entry must carry the result folder's name in front, so the zip unpacks into one folder
    // and not into loose files.
    for (const char* name : {"Отчёт.csv", "Исходные сигналы/Проверка исходных сигналов.csv",
                             "Исходные сигналы/Проверка фильтрованных сигналов.csv"})
        EXPECT_NE(list.find(request.folderName + "/" + name), std::string::npos) << name << "\n" << list;

    // An existing zip is never added to: the next save keeps its folder.
    const std::string before = ReadBytes(zip);
    prompts.calls.clear();
    // The first save removed its folder, so this one writes it again and then stops at the zip
    // already there. Nothing may be deleted in that case, since the folder is the only copy of the
    // new results.
    EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::ArchiveFailed);
    EXPECT_EQ(prompts.archiveStatus, ArchiveStatus::ArchiveExists);
    EXPECT_EQ(ReadBytes(zip), before);
    EXPECT_TRUE(fs::exists(ResultFolder() / "Отчёт.csv"));
}

TEST_F(ResultsSavingTest, AFolderHoldingForeignFilesIsNotRemovedWhole)
{
    if (FindProgram("7zz").empty())
        GTEST_SKIP() << "7zz (Debian's 7zip) is not installed";
    fs::create_directory(ResultFolder());
    // Neither the note nor the link comes from the save, so both have to survive the deletion that
    // follows archiving.
    WriteBytes(ResultFolder() / "notes.txt", "mine");
    WriteBytes(temp / "outside.txt", "keep");
    fs::create_symlink(temp / "outside.txt", ResultFolder() / "link");
    request.archive = true;
    EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::DeleteFailed);
    // There is no "archive" prompt, so archiving itself succeeded. Only the removal was
    // incomplete, because the foreign files keep the folder from being empty.
    EXPECT_EQ(prompts.calls, (std::vector<std::string>{"ready", "delete"}));
    EXPECT_EQ(ReadBytes(ResultFolder() / "notes.txt"), "mine");
    EXPECT_EQ(ReadBytes(temp / "outside.txt"), "keep");
    EXPECT_FALSE(fs::exists(ResultFolder() / "Отчёт.csv"));
    // The report and the signals subfolder were written by the save and must be gone even though
    // the folder around them stays.
    EXPECT_FALSE(fs::exists(ResultFolder() / "Исходные сигналы"));
}

TEST_F(ResultsSavingTest, TheArchiverBesideTheProgramComesFirstAndItsFailureKeepsTheFolder)
{
    // Each run of the script rewrites this file with its arguments, one per line. Its content also
    // proves that the script ran and not a 7zz found through PATH.
    const fs::path args = temp / "args.txt";
    // The sixth argument is the zip's path, so ": > \"$6\"" makes an empty archive. An exit code
    // of 0 is not enough for success: the archive must exist and hold something. A script that
    // kills itself with a signal counts as Failed.
    const struct {
        std::string body;
        ArchiveStatus status;
    } cases[] = {
        {"exit 2\n", ArchiveStatus::Failed},
        {"exit 0\n", ArchiveStatus::NoArchive},
        {": > \"$6\"\nexit 0\n", ArchiveStatus::NoArchive}, // an empty archive
        {"kill -9 $$\n", ArchiveStatus::Failed},
    };
    request.archive = true;
    for (const auto& c : cases) {
        WriteScript(program / "7z", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + args.string() + "'\n" +
                                        c.body);
        prompts.calls.clear();
        EXPECT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::ArchiveFailed) << c.body;
        EXPECT_EQ(prompts.archiveStatus, c.status) << c.body;
        EXPECT_TRUE(fs::exists(ResultFolder() / "Отчёт.csv")) << c.body;
        // The third case leaves an empty zip behind, and the next save would then end with
        // ArchiveExists. For the other cases there is nothing to remove, which is no error.
        fs::remove(ResultFolder().string() + ".zip");
    }
    // A name that begins with '-' is never taken for a switch.
    EXPECT_EQ(ReadBytes(args), "a\n-tzip\n-mx1\n-r\n--\n" + ResultFolder().string() + ".zip\n" +
                                   ResultFolder().string() + "\n");
}

// A report folder given relative (a hand-edited settings file may hold one)
// gets its archive: the archiver runs in the report folder, where a relative
// path would lead one level further down.
TEST_F(ResultsSavingTest, ARelativeReportFolderGetsItsArchive)
{
    // As any program, it takes relative paths from the folder it runs in.
    WriteScript(program / "7z", "[ -d \"$7\" ] && printf zip > \"$6\"\n");
    // Changes the current folder for one block and restores it even when the save throws. The
    // member before is initialised ahead of the constructor's body, so it holds the old folder and
    // not the new one.
    struct InFolder {
        explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
        ~InFolder() { fs::current_path(before); }
        fs::path before = fs::current_path();
    };
    // If the archiver were handed this path unresolved, the script's folder test would fail, its
    // exit code would be 1 and the save could not end as Archived.
    request.reportFolder = "reports";
    request.archive = true;
    // Declared outside the block so that it can be checked after the current folder has been
    // restored.
    SaveResultsOutcome outcome = SaveResultsOutcome::NotSaved;
    {
        const InFolder inTemp(temp.Path());
        outcome = SaveWizardResults(request, prompts);
    }
    EXPECT_EQ(outcome, SaveResultsOutcome::Archived);
    EXPECT_EQ(ReadBytes(ResultFolder().string() + ".zip"), "zip");
    EXPECT_FALSE(fs::exists(ResultFolder()));
}

TEST_F(ResultsSavingTest, AWaitThatThrowsReachesTheCallerOnceTheArchiverEnded)
{
    const fs::path ended = temp / "ended";
    WriteScript(program / "7z", "sleep 1\n: > '" + ended.string() + "'\n");
    // The callback throws while the script is still asleep. The script makes its file only after a
    // second, so finding that file proves the exception was held back until the process had ended.
    // The result folder does not exist here; the script ignores its arguments.
    EXPECT_THROW(RunArchiver(program / "7z", ResultFolder(), [] { throw std::runtime_error("window gone"); }),
                 std::runtime_error);
    EXPECT_TRUE(fs::exists(ended));
}

TEST_F(ResultsSavingTest, WithNoArchiverFoundTheFolderStays)
{
    const char* oldPath = std::getenv("PATH");
    // Copied before the change, because setenv may make the pointer from getenv invalid.
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (temp / "empty").c_str(), 1);
    request.archive = true;
    // PATH names a folder that was never made and the program folder is empty, so neither place
    // offers an archiver. PATH is restored before the checks.
    const SaveResultsOutcome outcome = SaveWizardResults(request, prompts);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(outcome, SaveResultsOutcome::ArchiveFailed);
    EXPECT_EQ(prompts.archiveStatus, ArchiveStatus::NoArchiver);
    EXPECT_FALSE(ArchiveStatusText(ArchiveStatus::NoArchiver).empty());
    EXPECT_TRUE(fs::exists(ResultFolder() / "Отчёт.csv"));
}

TEST_F(ResultsSavingTest, TheOldModuleReportsItsFiveStagesAndThreeSignalFiles)
{
    const tFunctionsVersions versions = MmDevice(6130, 3, 1, 0);
    TMmConfigWizard wizard;
    wizard.DisableOldBoardStages(versions);
    const TMmWizardConfiguratorsDataSet configurators(versions);
    const TMmWizardAnalyzersSet analyzers(versions);
    // All ten flags are true, so the titles absent from the report are due to the stages the
    // wizard disabled for this board, not to these flags.
    request.report.stages = CollectReportStages(wizard, configurators, analyzers, std::vector<bool>(10, true));
    // Disabled stages stay in the list; it is the writing of the report that leaves them out.
    ASSERT_EQ(request.report.stages.size(), 10u);
    ASSERT_EQ(SaveWizardResults(request, prompts), SaveResultsOutcome::Saved);

    const std::string report = ReadText(ResultFolder() / "Отчёт.csv");
    std::vector<std::string> titles;
    // Titles start their line, while the column heading "Проверка" follows semicolons and is not
    // picked up.
    for (const std::string& line : Lines(report))
        if (line.starts_with("Выбор") || line.starts_with("Запись") || line.starts_with("Проверка"))
            titles.push_back(line);
    EXPECT_EQ(titles, (std::vector<std::string>{"Выбор сенсора", "Запись информации о сенсоре",
                                                "Проверка исходных сигналов", "Проверка фильтрованных сигналов",
                                                "Проверка датчика температуры"}));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(ResultFolder() / "Исходные сигналы"))
        files.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted before the comparison.
    // Only three of the five stages get a file: the sensor choice and the record of sensor data
    // have none.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Проверка датчика температуры.csv", "Проверка исходных сигналов.csv",
                                               "Проверка фильтрованных сигналов.csv"}));
}
