// The current-output calibration wizard opened from its button in the real
// main window, on line to the simulator: the device's writes step by step,
// the texts each outcome shows, and what closing the wizard gives back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <functional>

#include "app/CurCalibrForm.h"
#include "comm/ModbusResult.h"
#include "gui/ServiceButtonsFixture.h"
#include "platform/StringTable.h"
#include "support/ScriptedDialogs.h"

namespace {

// Drives the wizard from inside the modal call that the main window's own button makes. `sim`
// stands for the device and PmParamsStorage is the program's copy of its registers; the tests
// compare the two, the texts shown and the order of the registers written.
class CurCalibrWizard : public ServiceButtonsTest {
protected:
    void SetUp() override
    {
        ServiceButtonsTest::SetUp();
        // The output in use, simulating 7 mA before the wizard opens.
        for (const auto& [name, raw] : {std::pair{"CUR_Assign", 1u}, std::pair{"CUR_Simulation_Mode", 1u}}) {
            // Both sides get the same values, so the program's copy and the device agree before
            // the wizard opens. The 7 mA set below is what the first test expects back after
            // closing.
            sim->SetValue(name, raw);
            objects->PmParamsStorage.SetUShortValue(name, static_cast<std::uint16_t>(raw));
        }
        sim->SetFloat("CUR_Value_Simulation", 7.0f);
        objects->PmParamsStorage.SetFloatValue("CUR_Value_Simulation", 7.0f);
    }

    // Opens the wizard with `steps` run inside it; gives the modal result.
    int RunWizard(const std::function<void(TFormCurCalibr&)>& steps)
    {
        // The callback takes the place of the modal loop, so `steps` works on an open form. The
        // main window's four timers are sampled first, while the wizard is up and before any step
        // runs.
        SetModalRunner([&](TForm&) {
            timersStopped = !Main().TimerOp->Enabled() && !Main().TimerPoll->Enabled() &&
                            !Main().TimerRetry->Enabled() && !Main().TimerCorio->Enabled();
            // Cleared once the wizard is open, so the registers counted in `steps` come from the
            // steps alone.
            sim->ResetCounters();
            steps(*FormCurCalibr);
            // Steps that press no closing button leave mrNone; the modal call then ends as a
            // cancel.
            return FormCurCalibr->ModalResult() == mrNone ? mrCancel : FormCurCalibr->ModalResult();
        });
        Button("ButtonCurCalWiz")->Click();
        // The runner holds references to this call's arguments, so it must be taken away before
        // they go out of scope.
        SetModalRunner(nullptr);
        return FormCurCalibr->ModalResult();
    }

    // The outcome timer has judged the command in flight.
    static void Settle() { ASSERT_TRUE(SpinUntil([] { return !FormCurCalibr->Timer1->Enabled(); })); }
    static std::string Status() { return FormCurCalibr->LabelStatus->Caption(); }
    static std::string LastLog() { return FormCurCalibr->ListBoxLog->Items().back(); }

    static void Shoot(TFormCurCalibr& form, const std::string& name)
    {
        // Pending layout and paint events run first, so the picture shows the page as the last
        // step left it. Without the environment variable no file is saved.
        QApplication::processEvents();
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            form.grab().save(QString("%1/curcalibr-%2.png").arg(dir, QString::fromStdString(name)));
    }

    bool timersStopped = false;
};

TEST_F(CurCalibrWizard, CalibrationSequenceAndClosingRestoresTheSimulation)
{
    const bool pollWasOn = Main().TimerPoll->Enabled();
    const std::string mA = LoadStr(201);
    const int result = RunWizard([&](TFormCurCalibr& form) {
        EXPECT_EQ(form.width(), 513);
        EXPECT_EQ(form.height(), 328);
        EXPECT_EQ(form.Timer1->Interval(), 100);
        EXPECT_EQ(Status(), LoadStr(515));
        EXPECT_FALSE(form.ButtonBack->Enabled());
        Shoot(form, "1-start");

        // The two writes have reached the simulator when Click returns, but their outcome is
        // judged later, by Timer1. The status therefore shows the request text until Settle and
        // the result text after it, and the send button is enabled only then.
        form.ButtonForward->Click();
        EXPECT_EQ(WrittenRegisters(),
                  (std::vector<std::uint32_t>{Reg("CUR_Simulation_Mode"), Reg("CUR_Value_Simulation")}));
        EXPECT_EQ(sim->GetValue("CUR_Simulation_Mode"), 1u);
        EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 4.0f);
        EXPECT_EQ(Status(), LoadStr(502) + "4" + mA);
        EXPECT_NE(LastLog().find("] req - " + LoadStr(502) + "4" + mA), std::string::npos) << LastLog();
        EXPECT_FALSE(form.ButtonSend4mA->Enabled());
        Settle();
        EXPECT_EQ(Status(), LoadStr(507) + "4" + mA);
        EXPECT_NE(LastLog().find("] ok  - "), std::string::npos) << LastLog();
        ASSERT_TRUE(form.ButtonSend4mA->Enabled());

        // The decimal comma is the input format here: "4,15" must arrive in the trim register as
        // 4.15.
        form.EditFact4mA->SetText("4,15");
        form.ButtonSend4mA->Click();
        EXPECT_EQ(sim->GetFloat("CUR_Trim_4mA"), 4.15f);
        Settle();
        EXPECT_EQ(Status(), LoadStr(508) + "4" + mA);
        EXPECT_TRUE(form.ButtonForward->Enabled());
        Shoot(form, "2-set4mA");

        form.ButtonForward->Click();
        Settle();
        EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 20.0f);
        EXPECT_EQ(Status(), LoadStr(507) + "20" + mA);
        form.EditFact20mA->SetText("19,9");
        form.ButtonSend20mA->Click();
        Settle();
        EXPECT_EQ(sim->GetFloat("CUR_Trim_20mA"), 19.9f);
        Shoot(form, "3-set20mA");

        form.ButtonForward->Click();
        // The summary shows two decimals, not the text as typed: "19,9" comes back as "19,90".
        EXPECT_EQ(form.LabelFact4mA->Caption(), "4,15");
        EXPECT_EQ(form.LabelFact20mA->Caption(), "19,90");
        EXPECT_EQ(Status(), LoadStr(501));
        sim->ResetCounters();
        // Neither click waits for Settle, so a command still in flight does not block the second
        // one.
        form.ButtonCount->Click();
        form.ButtonCount->Click(); // twice: the calculation twice and nothing else
        EXPECT_EQ(WrittenRegisters(),
                  (std::vector<std::uint32_t>{Reg("CUR_Adjustment_Mode"), Reg("CUR_Adjustment_Mode")}));
        Settle();
        EXPECT_EQ(Status(), LoadStr(509));
        EXPECT_EQ(form.ButtonOkCancel->Caption(), LoadStr(24));
        EXPECT_TRUE(form.Label18->Visible());
        Shoot(form, "4-count");

        form.ButtonForward->Click();
        form.EditTestSet->SetText("12");
        form.ButtonSendTest->Click();
        EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 12.0f);
        Settle();
        EXPECT_EQ(Status(), LoadStr(511));
        form.EditTestFact->SetText("12,3");
        form.ButtonCountErr->Click();
        EXPECT_EQ(form.LabelTestSet->Caption(), "12,00");
        // The error is relative to the current that was set: (12,3 - 12) / 12 * 100 = 2,50.
        EXPECT_EQ(form.LabelErr->Caption(), "2,50");
        Shoot(form, "5-test");
        // Cleared just before closing, so the list checked after RunWizard holds the closing
        // writes only.
        sim->ResetCounters();
        form.ButtonOkCancel->Click();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(timersStopped);
    // Hiding ends the simulation; the caller then writes back what it was.
    EXPECT_EQ(WrittenRegisters(), (std::vector<std::uint32_t>{Reg("CUR_Simulation_Mode"), Reg("CUR_Value_Simulation"),
                                                              Reg("CUR_Simulation_Mode")}));
    // The mode register is written twice while closing, so this reads the last write: the value
    // goes back to 7 mA before the mode is set to 1 again.
    EXPECT_EQ(sim->GetValue("CUR_Simulation_Mode"), 1u);
    EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 7.0f);
    EXPECT_EQ(Main().TimerPoll->Enabled(), pollWasOn);
}

TEST_F(CurCalibrWizard, RefusedStepsSendNothingAndAFailedStepEnablesNothing)
{
    RunWizard([&](TFormCurCalibr& form) {
        form.ButtonForward->Click();
        Settle();
        form.EditFact4mA->SetText("100,5"); // past 0..100 mA
        // Drops dialogs left by earlier steps. Shown() also gives only what came since the
        // previous look, so each count below belongs to its own step.
        ScriptedDialogs().TakeShown();
        sim->ResetCounters();
        form.ButtonSend4mA->Click();
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(RequestsWith(16), 0u);

        // Taken before the failing write: a trim the device refuses must not get into the
        // program's copy.
        const float before = objects->PmParamsStorage.GetValue("CUR_Trim_4mA").AsFloat();
        // Armed only after the out-of-range value was refused, so the next request sent, the trim
        // of 4,2, is the one that meets it.
        sim->InjectFault(devsim::Fault::Exception(4));
        form.EditFact4mA->SetText("4,2");
        form.ButtonSend4mA->Click();
        Settle();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, GetModbusErrorText(4));
        EXPECT_EQ(Status(), LoadStr(506));
        EXPECT_NE(LastLog().find("] err - " + LoadStr(506)), std::string::npos) << LastLog();
        EXPECT_FALSE(form.ButtonForward->Enabled());
        EXPECT_EQ(objects->PmParamsStorage.GetValue("CUR_Trim_4mA").AsFloat(), before);

        // The test page's limits: 3..25 mA set, 0..25 mA measured.
        for (const char* refused : {"2,9", "25,1"}) {
            form.EditTestSet->SetText(refused);
            form.ButtonSendTest->Click();
        }
        // The third refusal: two set values and one measured value give the three dialogs
        // expected. The handlers check their limits even though the test page was never made
        // active.
        form.EditTestFact->SetText("25,1");
        form.ButtonCountErr->Click();
        EXPECT_EQ(Shown().size(), 3u);
        // The counter has run since before the first refused value, so one request in total proves
        // that none of the out-of-range inputs was sent.
        EXPECT_EQ(RequestsWith(16), 1u) << "only the refused trim went out";
    });
}

// Every text shown on the active page and around it fits its control.
void ExpectTextsFit(QWidget& form, const std::string& where)
{
    for (QWidget* w : form.findChildren<QWidget*>()) {
        // Visibility is asked relative to the form, which leaves out the controls of the inactive
        // pages.
        if (!w->isVisibleTo(&form))
            continue;
        const std::string name = where + " " + w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A wrapped label can grow only downwards, so its height at the present width is what
            // counts; a label on one line needs the width.
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            else
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << name;
        }
    }
}

TEST_F(CurCalibrWizard, EveryPageFitsInBothLanguages)
{
    // The module has to be in place before the English menu item is clicked.
    CopyLanguageModule();
    for (const char* language : {"ru", "en"}) {
        if (std::string(language) == "en")
            Main().MenuEnglish->Click();
        RunWizard([&](TFormCurCalibr& form) {
            EXPECT_EQ(form.ButtonOkCancel->Caption(), LoadStr(23));
            // Forced on, because ExpectTextsFit passes over hidden controls and no calculation is
            // run here.
            form.Label18->SetVisible(true); // shown after a calculation
            const char* names[] = {"1-start", "2-set4mA", "3-set20mA", "4-count", "5-test"};
            for (int page = 0; page < 5; ++page) {
                // Pages are switched directly, so no device command has to succeed to reach them.
                form.PageControl1->SetActivePageIndex(page);
                Shoot(form, std::string(language) + "-" + names[page]);
                ExpectTextsFit(form, std::string(language) + " " + names[page]);
            }
        });
    }
    // The loop ended in English, and the form outlives its closing, so the title can still be
    // read.
    EXPECT_EQ(FormCurCalibr->windowTitle().toStdString(), "Current output calibration wizard");
}

} // namespace
