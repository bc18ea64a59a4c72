// The MMI register-map wizard on line against the simulator: opened from the
// RS-485 page's button, driven through its pages by a modal runner, its
// writes counted on the simulator's side.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/MmiForm.h"
#include "gui/OnlineFixture.h"
#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/StringGrid.h"
#include "support/ScriptedDialogs.h"

namespace {

// Drives the wizard as a user would and checks three things after it: the write requests the
// simulator received, the values it then holds, and the main window's mode and journal. Each test
// starts from a connected main window. RunWizard installs a runner that takes the place of the
// modal loop, clears the simulator's counters and hands the window to the test's lambda, so the
// lambda runs inside the button's Click. Message boxes are answered from a queue filled
// beforehand, and Shown() hands over the boxes seen since its last call. Access level and runner
// are shared by the whole process, so TearDown puts them back.
constexpr std::uint8_t kWriteFunction = 16;

class MmiWizardForm : public OnlineTest {
protected:
    void SetUp() override
    {
        // The order matters: StartDevice writes the settings file with the simulator's port, the
        // window started next takes its link settings from that file, and Connect needs both.
        StartDevice();
        Start();
        Connect();
    }
    void TearDown() override
    {
        SetModalRunner(nullptr);
        // One test lowers this global to 1. Left so, it would change which parameters later tests
        // can write.
        AccessLevel = kBuildAccessLevel;
    }

    // Opens the wizard from the RS-485 page; `drive` works the shown window.
    // Returns whether the window was shown at all.
    bool RunWizard(const std::function<void(TForm_MMI&)>& drive)
    {
        bool shown = false;
        // The runner captures locals by reference, so it must not outlive this call; it is removed
        // right after the click returns. If the wizard gives up before showing its window, the
        // runner never runs and `shown` stays false.
        SetModalRunner([&](TForm& form) {
            shown = true;
            sim->ResetCounters(); // only what the pages send counts
            drive(static_cast<TForm_MMI&>(form));
            // A drive that leaves the window open still ends the modal call, as a cancel. This
            // also covers a failed ASSERT inside the lambda, which returns from the lambda only:
            // RunWizard then still reports true and the test goes on after it.
            return form.ModalResult() == mrNone ? mrCancel : form.ModalResult();
        });
        Main().Sheets.As<TButton>("ButtonMMI")->Click();
        SetModalRunner(nullptr);
        return shown;
    }

    static void Next(TForm_MMI& w) { w.ButtonNext->Click(); }
    static int Page(TForm_MMI& w) { return w.PageControl_MMI->ActivePageIndex(); }
    // Next from the intro page through `page`, answering nothing.
    static void WalkTo(TForm_MMI& w, int page)
    {
        // Goes forward only, and does nothing when the window is already at or past `page`. A page
        // that keeps refusing Next would make this loop endless, so every page on the way must
        // hold acceptable input.
        while (Page(w) < page)
            Next(w);
    }
    static void Pick(TComboBox* combo, int index)
    {
        combo->setCurrentIndex(index);
        // Qt emits activated() for a user's choice, not for setCurrentIndex(), so it is sent by
        // hand. The index is set first because a handler reading the box must find the new item
        // there.
        Q_EMIT combo->activated(index); // as the user's pick
    }

    // Register addresses of the function-16 requests, in the order sent.
    std::vector<std::uint16_t> Writes()
    {
        std::vector<std::uint16_t> out;
        for (const auto& pdu : sim->Requests())
            if (!pdu.empty() && pdu[0] == kWriteFunction)
                out.push_back(static_cast<std::uint16_t>((pdu[1] << 8) | pdu[2]));
        return out;
    }
    std::uint16_t Reg(const char* name)
    {
        // The name must exist in PmParamsDescription, as the lookup's result is dereferenced at
        // once.
        return static_cast<std::uint16_t>(Program().PmParamsDescription.GetParamByName(name)->address);
    }
    // Every visible text of the window fits its control.
    static void ExpectNothingCut(TForm_MMI& w, const std::string& where)
    {
        for (QLabel* label : w.findChildren<QLabel*>()) {
            // Hidden widgets are skipped, so a page is checked only while it is the one showing.
            // Wrapped labels are skipped as well: their preferred width says nothing about cut
            // text, and the two named at the end are checked by height instead.
            if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << where << ": " << label->objectName().toStdString() << " '" << label->text().toStdString() << "'";
            }
        }
        for (QRadioButton* radio : w.findChildren<QRadioButton*>()) {
            if (radio->isVisible()) {
                EXPECT_GE(radio->width(), radio->sizeHint().width()) << where << ": " << radio->objectName().toStdString();
            }
        }
        for (QComboBox* combo : w.findChildren<QComboBox*>()) {
            if (combo->isVisible()) {
                // Measures the current item only; a longer item further down the list is not
                // noticed. A text 70 pixels wide needs a box of at least 100.
                EXPECT_GE(combo->width(), combo->fontMetrics().horizontalAdvance(combo->currentText()) + 30)
                    << where << ": " << combo->objectName().toStdString() << " '" << combo->currentText().toStdString()
                    << "'";
            }
        }
        for (TLabel* label : {w.LabelComment, w.LabelSubtitle})
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << where << ": " << label->Name();
    }
    // The result table: headings in the text colour, whole MMI names, and the
    // byte order written as everywhere else in the window.
    static void ExpectResultTableReadable(TForm_MMI& w, const std::string& where)
    {
        for (THeaderControl* header : {w.HeaderControl1, w.HeaderControl2}) {
            const QImage shot = header->grab().toImage();
            // Starts at white and keeps the darkest grey found. Black heading text brings it near
            // 0, while text in grey 160 on a lighter ground leaves it at 160 and fails, as does an
            // empty picture, which leaves 255.
            int darkest = 255;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            EXPECT_LT(darkest, 100) << where << ": " << header->Name() << " faded";
        }
        const QFontMetrics metrics = w.StringGridResults->fontMetrics();
        bool byteOrderSeen = false;
        for (const MmiResultRow& row : w.ResultRows()) {
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(row.mmiName)) + 2,
                      w.StringGridResults->ColWidth(2))
                << where << ": " << row.mmiName;
            if (row.name == "FloatByteOrder") {
                byteOrderSeen = true;
                EXPECT_EQ(row.oldValue, "1-0-3-2") << where;
            }
        }
        // Without this flag a table lacking the row would pass, since the comparison in the loop
        // would never run.
        EXPECT_TRUE(byteOrderSeen) << where;
    }
    // Must be called before the click that raises the box, because the box is answered while that
    // click is still running.
    void Dialog(int answer) { ScriptedDialogs().QueueAnswer(answer); }
};

TEST_F(MmiWizardForm, OnlySwitchAsksFirstThenWritesOnlyTheMapModeAndTheNextConnectSeesTheMmiMap)
{
    ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
        EXPECT_EQ(Page(w), 0);
        EXPECT_FALSE(w.ButtonPrev->Enabled());
        EXPECT_EQ(w.LabelTitle->Caption(), LoadStr(280));
        EXPECT_EQ(w.ButtonNext->Caption(), "Далее");
        w.RadioButton_ShortVer->SetChecked(true);
        Dialog(IDNO);
        Next(w);
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, LoadStr(203));
        EXPECT_EQ(shown[0].caption, "Внимание!");
        EXPECT_EQ(Page(w), 0) << "No stays on the intro page";
        Dialog(IDYES);
        Next(w);
        EXPECT_EQ(Page(w), kMmiFinalPage);
        EXPECT_FALSE(w.ButtonPrev->Enabled());
        EXPECT_FALSE(w.ButtonCancel->Enabled());
        EXPECT_EQ(w.ButtonNext->Caption(), "Готово");
        // Reaching the final page sends nothing on this short way; the single write goes out with
        // the click on the last button.
        EXPECT_TRUE(Writes().empty());
        Next(w);
    }));
    EXPECT_EQ(Writes(), std::vector<std::uint16_t>{Reg("ModbusMapMode")});
    EXPECT_EQ(sim->GetValue("ModbusMapMode"), 1u);
    EXPECT_EQ(Mode(), WorkMode::Offline);
    EXPECT_EQ(Main().Sheets.As<TLabel>("ModbusMapModeLbl")->Caption(), "MMI");

    Dialog(IDCANCEL); // do not switch the device back
    Main().MenuOnline->Click();
    SpinUntil([&] { return Journalled(LoadStr(160)); });
    EXPECT_TRUE(Journalled(LoadStr(160))) << "the connect identifies the MMI map";
    EXPECT_EQ(Mode(), WorkMode::Offline);
}

// The factory level, where every stage's parameter is the user's to write.
TEST_F(MmiWizardForm, TheLongWayWritesEveryPageWithTheByteOrderLastAndReconnects)
{
    AccessLevel = 1;
    sim->SetValue("UnitMassFlow", 6);  // t/s: the MMI map cannot show it
    // This mismatch is what raises the reset question on page 8. The other three totalizers
    // already match, so leaving page 9 is expected to ask nothing.
    sim->SetValue("SumAssign1", 2);    // the map needs mass flow here
    for (const auto& [name, assign] : {std::pair{"SumAssign2", 2u}, {"SumAssign3", 1u}, {"SumAssign4", 2u}})
        sim->SetValue(name, assign);       // already as the map needs them
    sim->SetValue("AssLowFlow_CutOff", 2); // volume flow: the cutoff unit follows it
    ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
        Next(w);
        EXPECT_TRUE(w.ButtonPrev->Enabled());
        EXPECT_EQ(w.LabelTitle->Caption(), "Этап 1 из 16. " + LoadStr(281));
        w.ButtonPrev->Click();
        EXPECT_EQ(Page(w), 0);
        EXPECT_FALSE(w.ButtonPrev->Enabled()) << "back to the intro disables Back again";
        WalkTo(w, 3);
        auto* mass = w.Find<TComboBox>("ComboMassFlow_Units");
        EXPECT_EQ(mass->ItemIndex(), 5) << "t/s became kg/h";
        EXPECT_TRUE(mass->itemData(6, Qt::ForegroundRole).isValid()) << "t/s is drawn greyed";
        EXPECT_FALSE(mass->itemData(5, Qt::ForegroundRole).isValid());
        Pick(mass, 6);
        EXPECT_EQ(mass->ItemIndex(), 5) << "the refused item snaps back";
        auto* volume = w.Find<TComboBox>("ComboVolumeFlow_Units");
        Pick(volume, 7);
        Pick(volume, 1);
        EXPECT_EQ(volume->ItemIndex(), 7) << "each box keeps its own last valid item";
        // Catches a last valid index shared by both boxes: after the volume box accepted 7, a
        // refused mass pick would then return to 7 instead of 5.
        Pick(mass, 6);
        EXPECT_EQ(mass->ItemIndex(), 5);
        WalkTo(w, 5);
        Pick(w.Find<TComboBox>("ComboTotal1_Mode"), 2);
        WalkTo(w, 8);
        EXPECT_EQ(w.Find<TComboBox>("ComboTotal1_Units")->ItemIndex(), 1) << "kg for kg/h";
        // Drops the boxes collected so far, so that the count of one below is the reset question
        // alone.
        Shown();
        Dialog(IDYES);
        Next(w);
        auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, LoadStr(205));
        EXPECT_EQ(w.WorkingStore().GetValue("SumReset1").AsUShort(), 1);
        Next(w); // totalizer 2: its assignment is already the map's
        EXPECT_TRUE(Shown().empty());
        WalkTo(w, 12);
        EXPECT_EQ(w.Find<TComboBox>("ComboFCutoff_Assign")->ItemIndex(), 2);
        EXPECT_EQ(w.Find<TComboBox>("ComboFCutoff_Units")->ItemIndex(), 7) << "the volume-flow unit of page 3";
        EXPECT_TRUE(w.Find<TLabel>("Label_VFCutoffUnit_text")->Visible());
        EXPECT_FALSE(w.Find<TLabel>("Label_MFCutoffUnit_text")->Visible());
        WalkTo(w, 13);
        auto* density = w.Find<TEdit>("EditDCutoff_Level");
        density->SetText("abc");
        Next(w);
        shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find(LoadStr(149) + "abc"), std::string::npos) << shown[0].text;
        EXPECT_EQ(Page(w), 13);
        // One above the upper limit. In single precision 100000001 rounds to 100000000, so a range
        // check made after such a conversion would let it through.
        density->SetText("100000001");
        Next(w);
        shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find("100000001" + LoadStr(150) + "-100000000..100000000"), std::string::npos)
            << shown[0].text;
        density->SetText("NaN");
        WalkTo(w, kMmiResultPage);
        EXPECT_EQ(w.ButtonNext->Caption(), "Записать");
        EXPECT_TRUE(w.PanelWithResultTable->Visible());
        // These 53 rows less the 14 headings counted below leave 39, the number of writes expected
        // once the button is pressed.
        EXPECT_EQ(w.StringGridResults->RowCount(), 53);
        int headings = 0;
        for (const MmiResultRow& row : w.ResultRows()) {
            headings += row.IsHeading() ? 1 : 0;
            if (row.name == "UnitMassFlow" || row.name == "SumReset1" || row.name == "SumMode3") {
                EXPECT_TRUE(row.changed) << row.name;
            }
            if (row.name == "UnitDensity") {
                EXPECT_FALSE(row.changed);
            }
        }
        EXPECT_EQ(headings, 14);
        EXPECT_EQ(w.HeaderControl2->SectionText(1), "Таврин");
        EXPECT_EQ(w.HeaderControl1->SectionText(2), LoadStr(32));
        EXPECT_EQ(w.HeaderControl2->SectionText(5), LoadStr(33));
        EXPECT_EQ(w.StringGridResults->columnSpan(0, 0), 6) << "a heading spans its row";
        EXPECT_TRUE(Writes().empty());
        Next(w);
        EXPECT_EQ(Page(w), kMmiFinalPage);
        EXPECT_TRUE(w.IsConfigWritten());
        EXPECT_FALSE(w.ButtonCancel->Enabled());
        const auto writes = Writes();
        ASSERT_EQ(writes.size(), 39u);
        // Floats sent after this register changed would be read by the device in the new byte
        // order, so it has to close the sequence.
        EXPECT_EQ(writes.back(), Reg("FloatByteOrder"));
        // Leaves ModbusMapMode at 0, so the reconnect that follows does not meet the question
        // about the MMI map.
        w.RadioButton_SwitchLater->SetChecked(true);
        Next(w);
    }));
    EXPECT_EQ(sim->GetValue("UnitMassFlow"), 5u);
    for (const char* mode : {"SumMode1", "SumMode2", "SumMode3", "SumMode4"})
        EXPECT_EQ(sim->GetValue(mode), 2u) << mode;
    // Compared as raw bits, because a NaN never equals itself as a float. 0x7FA00000 has all
    // exponent bits set and a non-zero fraction, which makes it a NaN, but not the common
    // 0x7FC00000 pattern.
    EXPECT_EQ(sim->GetValue("DensityCutoff"), 0x7FA00000u);
    EXPECT_EQ(sim->GetValue("SumAssign1"), 1u);
    EXPECT_EQ(sim->GetValue("AssLowFlow_Unit"), 7u);
    EXPECT_EQ(sim->GetValue("ModbusMapMode"), 0u);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }));
    EXPECT_EQ(Mode(), WorkMode::Online) << "the written configuration brings a new connect";
}

// No description set lets level 3 write "DensityCutoff": its stage shows the
// device's value read-only and the write leaves it out. Changed all the same,
// it is refused in the register page's words and still not sent.
TEST_F(MmiWizardForm, AtLevelThreeTheDensityCutoffIsShownButNotWritten)
{
    // The expectations below hold for this level only: at level 1 the same walk writes the density
    // cutoff as well.
    ASSERT_EQ(AccessLevel, 3);
    const std::uint32_t held = sim->GetValue("DensityCutoff");
    const std::string refused = "DensityCutoff - " + LoadStr(146);
    // The refusal is searched for in the whole journal, so the pass that expects no such line has
    // to come first.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed in the working store" : "as read");
        ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
            WalkTo(w, 13);
            auto* density = w.Find<TEdit>("EditDCutoff_Level");
            EXPECT_TRUE(density->ReadOnly());
            density->SetText("123"); // a program's change: the stage keeps the value read
            WalkTo(w, kMmiResultPage);
            EXPECT_EQ(w.WorkingStore().GetValue("DensityCutoff").AsUInt(), held);
            if (changed)
                w.WorkingStore().SetFloatValue("DensityCutoff", 5.0f);
            Next(w);
            EXPECT_TRUE(w.IsConfigWritten());
            const auto writes = Writes();
            // One fewer than the 39 of the factory level; the next line shows which register is
            // left out.
            EXPECT_EQ(writes.size(), 38u);
            EXPECT_EQ(std::count(writes.begin(), writes.end(), Reg("DensityCutoff")), 0);
            w.RadioButton_SwitchLater->SetChecked(true);
            Next(w);
        }));
        EXPECT_EQ(sim->GetValue("DensityCutoff"), held);
        EXPECT_EQ(Journalled(refused), changed);
        // The written configuration makes the main window reconnect, and the next pass can open
        // the wizard only once that is done.
        ASSERT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Online; }));
    }
}

TEST_F(MmiWizardForm, CancelBeforeWritingSendsNothing)
{
    ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
        WalkTo(w, kMmiResultPage);
        w.ButtonCancel->Click();
        EXPECT_FALSE(w.IsConfigWritten());
    }));
    EXPECT_TRUE(Writes().empty());
    // Checked without waiting: a cancel before any write leaves the connection as it was.
    EXPECT_EQ(Mode(), WorkMode::Online);
}

TEST_F(MmiWizardForm, APartlyFailedWriteStaysOnTheResultPageAndTheMainWindowConnectsAgain)
{
    // A count of journal lines, used below to look only at those added after this point.
    const int offlineBefore = static_cast<int>(Journal().size());
    ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
        WalkTo(w, kMmiResultPage);
        Shown();
        sim->InjectFault(devsim::Fault::Exception(4)); // one write refused
        Next(w);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, LoadStr(204));
        EXPECT_EQ(Page(w), kMmiResultPage);
        EXPECT_EQ(w.ButtonNext->Caption(), "Записать");
        EXPECT_FALSE(w.IsConfigWritten());
        // The two flags differ here: the configuration as a whole is not written, yet some
        // registers already changed. That is why even a cancel must lead to a new connect.
        EXPECT_TRUE(w.DeviceChanged());
        EXPECT_EQ(Writes().size(), 38u) << "every stage but the density cutoff, not level 3's to write";
        w.ButtonCancel->Click();
    }));
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }));
    const auto lines = Journal();
    // The start is capped at the current length, which keeps the iterator within the vector should
    // the list have become shorter.
    EXPECT_TRUE(std::any_of(lines.begin() + std::min<std::size_t>(offlineBefore, lines.size()), lines.end(),
                            [](const std::string& line) { return line.find(LoadStr(5)) != std::string::npos; }))
        << "the main window went off line and connected again";
}

TEST_F(MmiWizardForm, ASilentDeviceDuringTheFirstReadKeepsTheWizardClosed)
{
    // Silence is the subject: each silent attempt costs the time-out and the
    // quiet after it, so a short one keeps the read's many requests quick.
    ComSetup link = objects->ActiveComSetup.Settings();
    link.answerTimeout = 300;
    objects->ActiveComSetup.SetSettings(link);
    Shown();
    // The count is far above what the read uses up, so no attempt gets an answer; ClearFaults then
    // removes the rest.
    sim->InjectFault(devsim::Fault::Silence(), 1000);
    EXPECT_FALSE(RunWizard([](TForm_MMI&) {}));
    sim->ClearFaults();
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, LoadStr(122));
}

// Every page in both languages: each text fits its control; with
// KANTRELO_SHOTS_DIR set the pages are kept there as PNGs to look at.
TEST_F(MmiWizardForm, PagesAndTheResultTableShowWholeTextsInBothLanguages)
{
    const auto shoot = [&](const char* language) {
        ASSERT_TRUE(RunWizard([&](TForm_MMI& w) {
            for (int page = 0; page <= kMmiResultPage; ++page) {
                WalkTo(w, page);
                // Lets pending layout and paint events finish, so that widths and pictures are
                // those of the page now showing.
                QApplication::processEvents();
                ExpectNothingCut(w, std::string(language) + " page " + std::to_string(page));
                if (page == kMmiResultPage)
                    ExpectResultTableReadable(w, language);
                if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
                    w.grab().save(QString("%1/mmi-%2-%3.png").arg(dir, language).arg(page, 2, 10, QChar('0')));
            }
            w.PanelWithResultTable->SetVisible(false);
            // Jumps straight to the final page instead of pressing the write button, so the device
            // keeps its configuration and the second language starts from the same state.
            w.PageControl_MMI->SetActivePageIndex(kMmiFinalPage); // its radio buttons
            QApplication::processEvents();
            ExpectNothingCut(w, std::string(language) + " final page");
            if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
                w.grab().save(QString("%1/mmi-%2-17.png").arg(dir, language));
            w.ButtonCancel->Click();
        }));
    };
    shoot("ru");
    // The module has to be in place before the menu click switches to it.
    CopyLanguageModule();
    Main().MenuEnglish->Click();
    shoot("en");
}

} // namespace
