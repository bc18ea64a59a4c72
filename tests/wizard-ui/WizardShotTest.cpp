// Every stage grabbed offscreen: every label and control of the page lies
// inside the window and shows its text in full. With KANTRELO_SHOTS_DIR set
// the pictures are kept there for a person to look at.
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <cstdlib>

#include "WizardChecksFixture.h"
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"
#include "wizard-ui/MmWizardSaveProfileFrm.h"

namespace {
// Pending layout and paint events are handled first, so the picture and the sizes measured after
// it are those of the finished page. Without the environment variable nothing is written and only
// the image is returned.
QImage Grab(QWidget& widget, const std::string& file)
{
    QApplication::processEvents();
    QImage image = widget.grab().toImage();
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        image.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
    return image;
}

// Walks the children at every depth. One that is hidden, by itself or through a parent, is
// skipped, since it may never have been laid out.
void ExpectUncut(QWidget& page, QWidget& window)
{
    for (QWidget* child : page.findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        // A child's position is relative to its parent, so it is mapped to the window before
        // comparing. The window must therefore be an ancestor of the page's children, or the page
        // itself.
        const QRect box(child->mapTo(&window, QPoint(0, 0)), child->size());
        EXPECT_TRUE(window.rect().contains(box)) << child->objectName().toStdString();
        auto* label = qobject_cast<QLabel*>(child);
        // A wrapping label may be narrower than its hint and still show everything on more lines,
        // so only single-line labels are measured by width.
        if (label && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << child->objectName().toStdString();
        }
    }
}

} // namespace

using WizardShot = WizardSimFixture;

TEST_F(WizardShot, FirstThreeStagesShowTheirTextsUncut)
{
    StartDevice();
    OpenAccess();
    auto form = MakeWizard();
    form->Show();
    // In engineer mode the modification is picked by hand and no search runs, so the next click
    // leads straight to the second stage.
    form->chkEngineerMode->SetChecked(true);
    Pick(form->cbbManufacturer, "U-образный");
    Pick(form->cbbTypesize, "25");
    Pick(form->cbbConfiguration, "Стандартное");
    Pick(form->cbbModification, "А");
    form->edtSerialNumber->SetText("S-1");
    form->rbSensorFilled->SetChecked(true);
    ASSERT_FALSE(Grab(*form, "wizard-stage-0.png").isNull());
    ExpectUncut(*form->SensorSelectionPage, *form);
    // The title and the buttons lie outside the page, so checking the page alone would not reach
    // them.
    ExpectUncut(*form->TitlePanel, *form);
    ExpectUncut(*form->ButtonsPanel, *form);

    form->NextBtn->Click();
    ASSERT_EQ(form->wizard->GetCurrentStage()->GetId(), SensorInfoWritingStage);
    Grab(*form, "wizard-stage-1.png");
    ExpectUncut(*form->SensorInfoWritingPage, *form);

    form->NextBtn->Click();
    ASSERT_EQ(form->wizard->GetCurrentStage()->GetId(), MmConfigWritingStage);
    Grab(*form, "wizard-stage-2.png");
    ExpectUncut(*form->MmConfigWritingPage, *form);

    // The status window is a separate widget and is only pictured here. It has to be hidden again,
    // because the wizard is disabled while it shows.
    form->ShowStatus(LoadStdString(10146));
    Grab(*form->statusForm, "wizard-status.png");
    form->HideStatus();
}

using WizardCheckShot = WizardChecksFixture;

TEST_F(WizardCheckShot, CheckStagesAndTheResultsPageShowChartsGridsAndTextsUncut)
{
    Open();
    sim->SetFloat("TempDamping", 2.5f);
    ToFirstCheckStage();
    // The stage ids follow one another, so the picture numbers continue those of the test above.
    // The ASSERT at the head stops the loop if the last stage was not left.
    for (unsigned stage = SourceSignalsCheckStage; stage <= PhaseRegulatorCheckStage; ++stage) {
        ASSERT_EQ(CurrentStage(), stage);
        TCheckStagePage& page = Page(stage);
        // The option is ticked and the explanation filled so that the page is measured with an
        // operator's entries in it.
        page.effects->SetChecked(true);
        page.explanation->SetText("Пояснение оператора");
        Grab(*form, "wizard-stage-" + std::to_string(stage) + ".png");
        ExpectUncut(*page.sheet, *form);
        // The whole results table shows: no row or column hides behind a scroll bar.
        EXPECT_GE(page.grid->viewport()->height(), page.grid->verticalHeader()->length()) << stage;
        // The viewport leaves out headers and scroll bars, while length() is the sum of all
        // sections; a smaller viewport would mean that something is scrolled out of sight.
        EXPECT_GE(page.grid->viewport()->width(), page.grid->horizontalHeader()->length()) << stage;
        // Shown on screen and laid out anew, the verdicts keep their colours.
        EXPECT_GT(ColoursOf(page.grid).passed, 0) << stage;
        // No text of the first column is cut.
        for (int row = 0; row < page.grid->RowCount(); ++row)
            EXPECT_LE(page.grid->fontMetrics().horizontalAdvance(QString::fromStdString(page.grid->Cell(0, row))),
                      page.grid->ColWidth(0) - 6)
                << stage << " " << page.grid->Cell(0, row);
        // Each stage has to be accepted before the next one opens; after the last one the results
        // page follows.
        AcceptStage();
    }
    ASSERT_EQ(CurrentStage(), ResultsSavingStage);
    Grab(*form, "wizard-stage-9.png");
    ExpectUncut(*form->ResultsSavingPage, *form);
}

TEST_F(WizardShot, ProfileDialogShowsItsTextsUncut)
{
    // The dialog stands alone with sample captions, so neither device nor wizard is started.
    TForm_MmWizardSaveProfile dialog(nullptr);
    dialog.lblPrevManufacturer->SetCaption("U-образный");
    dialog.lblPrevTypesize->SetCaption("25");
    dialog.lblPrevConfiguration->SetCaption("Стандартное");
    dialog.lblPrevConfigurationCommentary->SetCaption("Нержавеющая сталь, до 150 °С");
    dialog.lblPrevModification->SetCaption("А");
    dialog.Show();
    EXPECT_EQ(dialog.Caption(), "Сохранить профиль как...");
    // The size is checked as well, so that a layout growing to fit its texts does not pass
    // unnoticed.
    EXPECT_EQ(dialog.size(), QSize(426, 319));
    Grab(dialog, "wizard-profile.png");
    ExpectUncut(dialog, dialog);
}

TEST_F(WizardShot, DelayToolShowsItsCountersAndButtonsUncut)
{
    // The folder and the plan file come before the tool, whose counters are filled from them.
    SetProgramFolder(folder.Path());
    // The stream is a temporary that closes at the end of the statement, so the plan is complete
    // on disk before the tool is made.
    std::ofstream(folder / kDelayPlanFileName, std::ios::binary)
        << "[config]\r\nstage_getting_time_s=1\r\npoll_period_ms=300\r\nstages_count=2\r\n";
    TDelayOnAmpDependenceGetterFrm tool(nullptr, clock);
    tool.Show();
    EXPECT_EQ(tool.Caption(), "Съем зависимости задержки от амплитуды ");
    EXPECT_EQ(tool.Label5->Caption(), "из 2");
    // Polls in one stage: 1 s at a period of 300 ms gives 3 whole polls, the rest being dropped.
    EXPECT_EQ(tool.Label6->Caption(), "из 3");
    // All polls of the run: 2 stages of 3 polls each.
    EXPECT_EQ(tool.ProgressBar1->Max(), 6);
    // As in the middle of a run.
    tool.Label3->SetCaption("2");
    tool.Label4->SetCaption("1");
    // Agrees with the counters above: one finished stage of 3 polls plus the first poll of the
    // second makes 4.
    tool.ProgressBar1->SetPosition(4);
    tool.Button1->SetEnabled(false);
    tool.CloseOrCancelBtn->SetCaption("Стоп");
    Grab(tool, "delay-tool.png");
    ExpectUncut(tool, tool);
}
