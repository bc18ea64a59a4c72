// The results stage of the wizard window after a run against the simulator:
// "Готово" writes the result folder, archives it when asked, and closes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/ResultsArchive.h"
#include "MeasureModuleWizard/ResultsReport.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardChecksFixture.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"

namespace fs = std::filesystem;

namespace {
// Sorted by bytes, because directory_iterator gives no fixed order and the tests compare whole
// lists. Only direct children are named, and a missing folder throws.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the archiver lists in a zip: one path per entry.
std::string ZipListing(const fs::path& zip)
{
    // The single quotes keep the spaces of the result name in one argument; the path itself must
    // hold no single quote.
    const std::string command = "7zz l -slt '" + zip.string() + "'";
    std::string listing;
    // If the pipe cannot be opened the listing stays empty and the searches in it fail the test. A
    // line longer than the buffer arrives in pieces, which the appending joins again.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe))
            listing += buffer;
        pclose(pipe);
    }
    return listing;
}

// Kept in byte order, since it is compared directly with the sorted result of Entries.
const std::vector<std::string> kSignalFiles = {
    "Проверка датчика температуры.csv",
    "Проверка динамического режима амплитудного регулятора.csv",
    "Проверка исходных сигналов.csv",
    "Проверка статического режима амплитудного регулятора.csv",
    "Проверка фазового регулятора.csv",
    "Проверка фильтрованных сигналов.csv",
};
} // namespace

class WizardResultsStageTest : public WizardChecksFixture {
protected:
    // Built anew at each call, so it follows the name when the form changes it, and still works
    // after the window has closed.
    fs::path ResultFolder() const { return reports / form->resultFolderName; }

    tSensorData& Sensor()
    {
        return dynamic_cast<tSensorData&>(
            *form->configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::SensorDataSlot));
    }
};

TEST_F(WizardResultsStageTest, FinishWritesTheReportAndOneSignalFilePerCheckStage)
{
    Open();
    RunToResults();
    // rfind with position 0 looks only at the start, so this is a prefix test; what follows the
    // serial number is left open.
    EXPECT_EQ(form->resultFolderName.rfind("Настройка датчика 25 S-1 ", 0), 0u) << form->resultFolderName;
    EXPECT_EQ(form->lblLocalPath->Caption(), (reports / form->resultFolderName).string());
    EXPECT_FALSE(form->chkSaveToArchive->Checked());
    EXPECT_EQ(form->NextBtn->Caption(), "Готово");

    form->NextBtn->Click();
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty()) << "closing after a save asks nothing";
    EXPECT_FALSE(form->isVisible());
    ASSERT_TRUE(fs::is_directory(ResultFolder()));
    // The expected list is in sorted order too, as Entries returns it.
    EXPECT_EQ(Entries(ResultFolder()), (std::vector<std::string>{SignalsFolderName(), ReportFileName()}));
    EXPECT_EQ(Entries(ResultFolder() / SignalsFolderName()), kSignalFiles);

    // The report is stored in code page 1251 and has to become UTF-8 before it can be compared
    // with the literals here.
    const std::string report = Cp1251ToUtf8(ReadFileBytes(ResultFolder() / ReportFileName()).value_or(""));
    EXPECT_EQ(report.rfind(";;;;\r\nДата:", 0), 0u);
    for (const char* title : {"Выбор сенсора", "Проверка исходных сигналов", "Проверка фазового регулятора"})
        EXPECT_NE(report.find(title), std::string::npos) << title;
    EXPECT_EQ(report.find("Этап не завершён"), std::string::npos);
    const std::string source =
        Cp1251ToUtf8(ReadFileBytes(ResultFolder() / SignalsFolderName() / "Проверка исходных сигналов.csv").value_or(""));
    EXPECT_EQ(source.rfind("SourceSignalX;SourceSignalY\r\n", 0), 0u);
    // The line feed of the header checked above is one of the thousand.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 1000);
    // The settings keep the report folder and the choice for the next run.
    EXPECT_NE(ReadFileBytes(folder / "MmWizardSettings.ini").value_or("").find("lastReportPath"), std::string::npos);
}

TEST_F(WizardResultsStageTest, UserTextInTheFolderNameStaysInsideTheReportFolder)
{
    Open();
    // The text stands in the folder name as the serial number does in the test above. Taken as a
    // path, it would lead out of the report folder.
    RunToResults("../x");
    Sensor().typesize.value = "25/40";
    // The typesize was changed behind the form's back, so the name has to be worked out again.
    // Each slash becomes an underscore while the dots stay: "25/40" and "../x" give "25_40 .._x".
    form->UpdateResultFolderLabel();
    form->chkSaveToArchive->SetChecked(true);
    form->NextBtn->Click();
    EXPECT_FALSE(form->isVisible());
    // The archive stands beside the folder it replaced, inside the report folder.
    const std::vector<std::string> left = Entries(reports);
    // One entry means that the unpacked folder is gone. The ASSERT also guards left[0] below.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind("Настройка датчика 25_40 .._x ", 0), 0u) << left[0];
    EXPECT_EQ(fs::path(left[0]).extension(), ".zip");
    const std::string listing = ZipListing(reports / left[0]);
    EXPECT_NE(listing.find(ReportFileName()), std::string::npos) << listing;
    for (const std::string& file : kSignalFiles)
        EXPECT_NE(listing.find(file), std::string::npos) << file;
}

TEST_F(WizardResultsStageTest, WithoutAnArchiverTheFolderStaysAndTheOperatorIsTold)
{
    Open();
    RunToResults();
    form->chkSaveToArchive->SetChecked(true);
    // Copied into a string, because the pointer from getenv may no longer hold once setenv has
    // replaced the value.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The only folder searched now does not exist, so no archiver can be found. The old value
    // returns right after the click, before an ASSERT could leave the test with the path still
    // changed.
    setenv("PATH", (folder / "no-archiver").c_str(), 1);
    form->NextBtn->Click();
    setenv("PATH", path.c_str(), 1);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, ArchiveStatusText(ArchiveStatus::NoArchiver));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fs::is_regular_file(ResultFolder() / ReportFileName()));
    EXPECT_FALSE(fs::exists(ResultFolder().string() + ".zip"));
}

TEST_F(WizardResultsStageTest, AFolderThatCannotBeMadeKeepsTheStageForAnotherTry)
{
    Open();
    RunToResults();
    const std::string name = form->resultFolderName;
    // Nothing creates the folder "gone". The trailing slash is the form in which the settings keep
    // the path, as the check after browsing shows.
    form->settings->GetLocalSettings().reportPath = (folder / "gone").string() + "/";
    form->NextBtn->Click();
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // Only the start is compared, as the message may go on after the fixed text.
    EXPECT_EQ(shown[0].text.rfind(LoadStdString(10083), 0), 0u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(CurrentStage(), ResultsSavingStage);

    // Browsing to a folder that exists names the folder anew; "Готово" then saves.
    ScriptedDialogs().QueueInput(reports.string());
    // The click takes the queued input as the folder chosen by the user, so the input has to be
    // queued first.
    form->btnBrowseFilePath->Click();
    EXPECT_EQ(form->settings->GetLocalSettings().reportPath, reports.string() + "/");
    form->NextBtn->Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(fs::is_regular_file(ResultFolder() / ReportFileName()));
    // The length counts bytes: "Настройка" takes 18 in UTF-8 and the space one, so 20 ends inside
    // the first letter of the next word. The changeable end of the name is not compared.
    EXPECT_EQ(form->resultFolderName.substr(0, 20), name.substr(0, 20));
}
