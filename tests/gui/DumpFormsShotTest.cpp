// Both dump forms as a run shows them, in Russian and English: every text
// fits its control. With KANTRELO_SHOTS_DIR set the pictures are kept there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "app/DspRegDumpForm.h"
#include "app/RegDumpForm.h"
#include "gui/MainWindowFixture.h"

namespace {
using DumpFormsShot = MainWindowTest;

// Fills the form by hand, with no device or run behind it. The status and button texts are loaded
// by number at the call, so the language must be switched before it.
void ShowAsInARun(TDumpFormBase& form)
{
    form.Show();
    form.LabelFileName->SetCaption("/home/service/images/№4711_14.12.2026.mbr");
    form.LabelCurReg->SetCaption("1400");
    form.LabelCurRegName->SetCaption("DiscreteInput1_Mode");
    form.LabelStatus->SetCaption(LoadStr(706));
    form.ButtonCancel->SetCaption(LoadStr(707));
    // The maximum goes first, so that 150 is within the range when it is set.
    form.ProgressBar->SetMax(397);
    form.ProgressBar->SetPosition(150);
}

void ExpectTextsFit(TDumpFormBase& form)
{
    // Lets the pending layout work finish, since the widths read below depend on it.
    QApplication::processEvents();
    for (TButton* button : {form.ButtonFmToFile, form.ButtonFileToFm, form.ButtonCancel})
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->Caption();
    for (TLabel* label : {form.Label1, form.Label2, form.LabelCurRegName, form.LabelStatus})
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->Caption();
    // A button can be wide enough and still lie past the edge, so its place is checked in the
    // form's own coordinates.
    EXPECT_TRUE(form.rect().contains(QRect(form.ButtonCancel->mapTo(&form, QPoint(0, 0)), form.ButtonCancel->size())));
}

void Shoot(TDumpFormBase& form, const std::string& file)
{
    QApplication::processEvents();
    const QImage image = form.grab().toImage();
    // The form is drawn and checked even when no folder is set; the variable decides only whether
    // the picture is kept.
    ASSERT_FALSE(image.isNull());
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        image.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
}

TEST_F(DumpFormsShot, RussianAndEnglish)
{
    Start();
    CopyLanguageModule();
    // Russian goes first because the window starts in it, and the checks after the loop rely on
    // English being the last language chosen.
    for (const char* language : {"ru", "en"}) {
        if (std::string(language) == "en")
            Main().MenuEnglish->Click();
        // The casts give both pointers one type, which the braced list needs.
        for (TDumpFormBase* form : {static_cast<TDumpFormBase*>(FormRegDump),
                                    static_cast<TDumpFormBase*>(FormDspRegDump)}) {
            // The helpers check both forms in both languages, so a failure inside them needs this
            // to tell which pass it came from.
            SCOPED_TRACE(form->Name() + " " + language);
            ShowAsInARun(*form);
            ExpectTextsFit(*form);
            Shoot(*form, form->Name() + "-" + language + ".png");
            form->Hide();
        }
    }
    EXPECT_EQ(FormRegDump->Caption(), "Register dump");
    EXPECT_EQ(FormRegDump->ButtonFmToFile->Caption(), "From flowmeter to file");
    EXPECT_EQ(FormDspRegDump->Label5->Caption(), "Attempts:");
    EXPECT_EQ(FormDspRegDump->Label2->Caption(), "Status:");
}

} // namespace
