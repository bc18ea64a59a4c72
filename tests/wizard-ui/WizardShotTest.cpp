// Stages 0 to 2 grabbed offscreen: every label and control of the page lies
// inside the window and shows its text in full. With KANTRELO_SHOTS_DIR set
// the pictures are kept there for a person to look at.
#include <QImage>
#include <QLabel>
#include <cstdlib>

#include "WizardSimFixture.h"

namespace {
QImage Grab(QWidget& widget, const std::string& file)
{
    QApplication::processEvents();
    QImage image = widget.grab().toImage();
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        image.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
    return image;
}

void ExpectUncut(QWidget& page, QWidget& window)
{
    for (QWidget* child : page.findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        const QRect box(child->mapTo(&window, QPoint(0, 0)), child->size());
        EXPECT_TRUE(window.rect().contains(box)) << child->objectName().toStdString();
        auto* label = qobject_cast<QLabel*>(child);
        if (label && !label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width()) << child->objectName().toStdString();
        }
    }
}

void Pick(TComboBox* combo, const std::string& text)
{
    combo->SetItemIndex(combo->findText(QString::fromStdString(text)));
    Fire(combo->OnChange, combo);
}
} // namespace

using WizardShot = WizardSimFixture;

TEST_F(WizardShot, FirstThreeStagesShowTheirTextsUncut)
{
    StartDevice();
    OpenAccess();
    auto form = MakeWizard();
    form->Show();
    form->chkEngineerMode->SetChecked(true);
    Pick(form->cbbManufacturer, "U-образный");
    Pick(form->cbbTypesize, "25");
    Pick(form->cbbConfiguration, "Стандартное");
    Pick(form->cbbModification, "А");
    form->edtSerialNumber->SetText("S-1");
    form->rbSensorFilled->SetChecked(true);
    ASSERT_FALSE(Grab(*form, "wizard-stage-0.png").isNull());
    ExpectUncut(*form->SensorSelectionPage, *form);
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

    form->ShowStatus(LoadStdString(10146));
    Grab(*form->statusForm, "wizard-status.png");
    form->HideStatus();
}
