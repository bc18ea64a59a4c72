// The profile save dialog, opened from the results stage after a run against
// the simulator: refused after a failed check, and the new identity's rows in
// the configuration databases after a run in which every check passed.
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardChecksFixture.h"
#include "platform/AtomicFile.h"
#include "wizard-ui/MmWizardSaveProfileFrm.h"

namespace {
// One attempt at saving: the texts typed into the dialog and the number of the string its message
// box must show, so a row names its own expected refusal.
struct Entry {
    const char *type, *typesize, *configuration, *commentary, *modification;
    int refusal; // 0: saved
};

// Overwrites all five inputs, because the dialog stays open over the whole table and would
// otherwise keep texts of the entry before.
void Fill(TForm_MmWizardSaveProfile& dialog, const Entry& entry)
{
    dialog.edtManufacturer->SetText(entry.type);
    dialog.edtTypesize->SetText(entry.typesize);
    dialog.edtConfiguration->SetText(entry.configuration);
    dialog.redtConfigurationCommentary->setPlainText(QString::fromUtf8(entry.commentary));
    dialog.edtModification->SetText(entry.modification);
}

// Counts line feeds, not rows, so a last row without one is missed. Comparing two counts still
// shows how many rows were added.
int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
} // namespace

class WizardProfileTest : public WizardChecksFixture {
protected:
    // A test's runner holds references to that test's locals, so it is removed before the base
    // fixture takes the rest down.
    void TearDown() override
    {
        SetModalRunner(nullptr);
        WizardChecksFixture::TearDown();
    }
    // A file that cannot be read comes back as an empty string, not as an error.
    std::string Database(const char* name) const { return ReadFileBytes(folder / name).value_or(""); }
};

TEST_F(WizardProfileTest, AFailedCheckRefusesTheDialog)
{
    Open();
    // Set before the run, so that the check stages already judge failing signals.
    sim->SetSignalHealth(devsim::SignalHealth::Fail);
    RunToResults();
    bool opened = false;
    SetModalRunner([&](TForm&) {
        opened = true;
        return mrCancel;
    });
    // Drops the boxes the run itself raised; the single box counted below then belongs to the
    // click.
    ScriptedDialogs().TakeShown();
    form->btnSaveNewProfile->Click();
    EXPECT_FALSE(opened);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10121));
    EXPECT_EQ(shown[0].caption, LoadStdString(10120));
}

TEST_F(WizardProfileTest, ANewIdentityIsStoredAfterTheRefusalsThatGuardTheDatabases)
{
    Open();
    RunToResults();
    // Taken after the run, so the comparisons below see only what the dialog writes.
    const std::string pmBefore = Database("pm_configs.csv"), mmBefore = Database("mm_configs.csv");
    // The entry that saves must stay last: each refusal is compared with the database as it was
    // before the dialog opened.
    const Entry entries[] = {
        {"U-образный", "  ", "Стандартное", "текст", "Б", 10127},           // blanks only
        {"U-образный", "25", "Стандартное;", "текст", "Б", 10123},          // the separator
        {"U-образный", "25", "Стандартное", "две\nстроки", "Б", 10123},     // a line break
        {"U-образный", "25", "Стандартное", "текст", "А", 10125},           // the identity exists
        {"U-образный", "25", "Стандартное", "новый комментарий", "В", 0},   // a new modification only
    };
    std::vector<ScriptedDialogService::Shown> shown;
    // Called in place of the modal loop, inside the click on btnSaveNewProfile below. All entries
    // are tried in one opening of the dialog.
    SetModalRunner([&](TForm& form) {
        auto& dialog = dynamic_cast<TForm_MmWizardSaveProfile&>(form);
        EXPECT_EQ(dialog.lblPrevModification->Caption(), "А");
        EXPECT_EQ(dialog.edtTypesize->Text(), "");
        for (const Entry& entry : entries) {
            Fill(dialog, entry);
            dialog.btnSave->Click();
            const auto boxes = ScriptedDialogs().TakeShown();
            if (entry.refusal == 0) {
                EXPECT_TRUE(boxes.empty()) << entry.modification;
            } else {
                EXPECT_EQ(boxes.size(), 1u) << entry.commentary;
                // ASSERT_EQ cannot be used in a lambda that returns a value, so this guard keeps
                // boxes[0] from being read when no box came.
                if (!boxes.empty()) {
                    EXPECT_EQ(boxes[0].text, LoadStdString(entry.refusal)) << entry.commentary;
                }
                // mrNone is the result that leaves a modal dialog open, so the user can correct
                // the entry.
                EXPECT_EQ(dialog.ModalResult(), mrNone);
                EXPECT_EQ(Database("mm_configs.csv"), mmBefore) << "nothing written before the refusal";
            }
        }
        // Hands the window what the last click left, as a real modal loop would.
        return dialog.ModalResult();
    });
    ScriptedDialogs().TakeShown();
    form->btnSaveNewProfile->Click();
    // Type, typesize and configuration exist: only the measuring-module database grows.
    EXPECT_EQ(Database("pm_configs.csv"), pmBefore);
    EXPECT_EQ(Lines(Database("mm_configs.csv")), Lines(mmBefore) + 1);
    // The cast to a reference throws if the slot holds another type, which fails the test.
    auto& sensor = dynamic_cast<tSensorData&>(
        *form->configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::SensorDataSlot));
    EXPECT_EQ(sensor.modification.value, "В");
    EXPECT_EQ(sensor.description.value, "новый комментарий");
    EXPECT_EQ(sensor.serialNumber.value, "S-1");
}

TEST(ProfileText, RefusesTheSeparatorAndControlCharactersOnly)
{
    // An empty text is valid here; the save button refuses blanks by a check of its own, with
    // message 10127 instead of 10123.
    EXPECT_TRUE(TForm_MmWizardSaveProfile::IsValidProfileText(""));
    EXPECT_TRUE(TForm_MmWizardSaveProfile::IsValidProfileText(" Прямотрубный 25 "));
    for (const char* text : {"a;b", "a\nb", "a\tb", "\r"})
        EXPECT_FALSE(TForm_MmWizardSaveProfile::IsValidProfileText(text)) << text;
}
