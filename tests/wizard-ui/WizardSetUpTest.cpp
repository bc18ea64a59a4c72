// Setting the window up: the databases are looked for again in a folder the
// user names, and a refusal leaves the wizard closed.
#include <fstream>

#include "WizardSimFixture.h"
#include "platform/IniFile.h"

class WizardSetUpTest : public WizardSimFixture {
protected:
    bool Init(TMmConfigWizardFrm& form)
    {
        return form.Init(&program->PmParamsDescription, &program->DspParamsDescription, &program->FunctionsVersions,
                         communicator.get(), folder.Path().string() + "/");
    }
};

TEST_F(WizardSetUpTest, BrokenDatabaseAsksForAFolderAndKeepsTheOneChosen)
{
    StartDevice();
    // A filter row of 18 fields makes the filters database unusable.
    std::ofstream(folder / "filters.csv", std::ios::app) << "\r\n9;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1";
    const std::filesystem::path good = folder / "good";
    std::filesystem::create_directory(good);
    const std::filesystem::path beside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
    for (const char* name : {"pm_configs.csv", "mm_configs.csv", "filters.csv"})
        std::filesystem::copy_file(beside / name, good / name);

    TMmConfigWizardFrm refused(nullptr, clock);
    ScriptedDialogs().QueueAnswer(IDNO);
    EXPECT_FALSE(Init(refused));
    EXPECT_EQ(ScriptedDialogs().TakeShown().back().text, LoadStdString(10091));

    TMmConfigWizardFrm form(nullptr, clock);
    ScriptedDialogs().QueueAnswer(IDYES);
    ScriptedDialogs().QueueInput(good.string());
    ASSERT_TRUE(Init(form));
    EXPECT_EQ(form.filtersTable.GetRecordsCount(), 8u);
    EXPECT_EQ(IniFile((folder / "MmWizardSettings.ini").string()).ReadString("GENERAL", "databasesDirPath", ""),
              good.string() + "/");
}

// Set up twice, the window frees the first set-up's objects (the leak checker
// of the sanitizer build holds this) and works on the second.
TEST_F(WizardSetUpTest, ASecondSetUpReplacesTheFirst)
{
    StartDevice();
    TMmConfigWizardFrm form(nullptr, clock);
    ASSERT_TRUE(Init(form));
    ASSERT_TRUE(Init(form));
    EXPECT_TRUE(form.ConfigureTelemetryChannel(3, 7));
    EXPECT_EQ(sim->GetDspValue("TelemetryB4Config").value_or(0), 7u);
}

TEST_F(WizardSetUpTest, TelemetryChannelsOutsideTheFourAreRefusedUnsent)
{
    StartDevice();
    auto form = MakeWizard();
    sim->ResetCounters();
    EXPECT_FALSE(form->ConfigureTelemetryChannel(4, 3));
    EXPECT_FALSE(form->ConfigureTelemetryChannel(-1, 3));
    EXPECT_EQ(sim->Counters().frames, 0u);
    EXPECT_TRUE(form->ConfigureTelemetryChannel(3, 7));
    EXPECT_EQ(sim->GetDspValue("TelemetryB4Config").value_or(0), 7u);
}
