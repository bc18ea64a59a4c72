// No text, in either language and at any length, widens a dialog past a
// 1024 x 768 screen. Each dialog the main window opens, the service forms
// and the message box, with the longest error text the program has in each
// place where it tells errors and statuses: the frame fits the screen, every
// button stays inside it, and the text wraps inside its place, shown whole.
// With KANTRELO_SHOTS_DIR set each dialog is kept there as a PNG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <memory>

#include "app/FormatsForm.h"
#include "comm/ModbusResult.h"
#include "comm/ModbusCommunicator.h"
#include "gui/OnlineFixture.h"
#include "gui/TextFit.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/QtDialogService.h"
#include "lib/Utilities.h"
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/MmWizardSaveProfileFrm.h"
#include "wizard-ui/StatusForm.h"

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

// The longest error text the dialogs may show in the active language: the
// link's errors (the dialogs' status and error lines tell them), the
// program's own failures among them.
QString LongestErrorText()
{
    QString longest;
    for (int code = 0; code <= 255; ++code) {
        const QString text = QString::fromStdString(GetModbusErrorText(static_cast<ModbusResult>(code)));
        if (text.size() > longest.size())
            longest = text;
    }
    return longest;
}

// The places each dialog tells its errors and statuses in.
struct MessagePlace {
    const char* form;
    const char* label;
};
const MessagePlace kMessagePlaces[] = {
    {"FormFormats", "LabelErr"},
    {"FormRegDump", "LabelStatus"},
    {"FormDspRegDump", "LabelStatus"},
    {"FormCurCalibr", "LabelStatus"},
};

void Settle()
{
    // One level of boxes a pass: what a pass posts waits for the next.
    for (int level = 0; level < 8; ++level) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void Keep(QWidget& widget, const std::string& file)
{
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        widget.grab().toImage().save(QString::fromUtf8(dir) + "/" + QString::fromStdString(file));
}

// The frame on a 1024 x 768 screen, its buttons inside it.
void ExpectFitsTheScreen(QWidget& dialog, const std::string& what)
{
    const QRect frame = dialog.frameGeometry();
    EXPECT_LE(frame.width(), kScreenWidth) << what;
    EXPECT_LE(frame.height(), kScreenHeight) << what;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&dialog))
            continue;
        const QRect box(button->mapTo(&dialog, QPoint(0, 0)), button->size());
        EXPECT_TRUE(dialog.rect().contains(box)) << what << ": " << button->objectName().toStdString() << " "
                                                 << button->text().toStdString() << " off the dialog";
    }
}

class DialogFit : public MainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string Language() const { return GetParam() ? "en" : "ru"; }
};

TEST_P(DialogFit, EveryDialogWithItsLongestErrorTextFitsA1024x768Screen)
{
    CopyLanguageModule();
    WriteSettings(GetParam() ? "[Languages]\r\nSelected=1\r\n" : "");
    Start();
    ASSERT_EQ(ActiveLanguage(), GetParam() ? Language::English : Language::Russian);
    const QString longest = LongestErrorText();
    ASSERT_GT(longest.size(), 120) << longest.toStdString();
    const std::string text = longest.toStdString();

    std::vector<TForm*> dialogs;
    for (TForm* form : AllForms())
        if (form != &Main())
            dialogs.push_back(form);
    // The service forms, made as their launchers make them.
    std::vector<std::unique_ptr<TForm>> service;
    service.push_back(std::make_unique<TDelayOnAmpDependenceGetterFrm>(nullptr));
    service.push_back(std::make_unique<TForm_MmWizardSaveProfile>(nullptr));
    service.push_back(std::make_unique<TStatusForm>(nullptr));
    for (const std::unique_ptr<TForm>& form : service)
        dialogs.push_back(form.get());
    ASSERT_GE(dialogs.size(), 13u);

    int placesFilled = 0;
    for (TForm* form : dialogs) {
        const std::string what = form->Name() + " (" + Language() + ")";
        form->EnsureBuilt();
        form->Show();
        Settle();
        std::vector<TLabel*> places;
        for (const MessagePlace& place : kMessagePlaces) {
            if (form->Name() != place.form)
                continue;
            auto* label = dynamic_cast<TLabel*>(FindComponent(form, place.label));
            ASSERT_NE(label, nullptr) << what << " " << place.label;
            // Told by the one label kind that wraps, as in every dialog.
            EXPECT_TRUE(label->ShowsMessages()) << what << " " << place.label;
            label->SetCaption(text);
            label->SetVisible(true);
            places.push_back(label);
            ++placesFilled;
        }
        Settle();
        ExpectFitsTheScreen(*form, what);
        for (TLabel* label : places) {
            EXPECT_EQ(label->Caption(), text) << what;
            EXPECT_EQ(textfit::LabelCut(*label), "") << what << " " << label->Name();
            const QRect box(label->mapTo(form, QPoint(0, 0)), label->size());
            EXPECT_TRUE(form->rect().contains(box)) << what << " " << label->Name();
        }
        Keep(*form, Language() + "-long-error-" + form->Name() + ".png");
        form->Hide();
    }
    EXPECT_EQ(placesFilled, static_cast<int>(std::size(kMessagePlaces)));

    // The message box that tells an error, with the longest one.
    QRect boxFrame;
    bool inside = true;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        Settle();
        boxFrame = box->frameGeometry();
        for (QAbstractButton* button : box->buttons())
            inside = inside && box->rect().contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size()));
        Keep(*box, Language() + "-long-error-message-box.png");
        box->done(0);
    });
    QtDialogService().MessageBox(text, "Kantrelo", MB_OK | MB_ICONERROR);
    ASSERT_FALSE(boxFrame.isNull()) << "the message box never showed";
    EXPECT_LE(boxFrame.width(), kScreenWidth);
    EXPECT_LE(boxFrame.height(), kScreenHeight);
    EXPECT_TRUE(inside);
}

// The value formats dialog as a user meets it: a test value read on a line
// that carries copies, its error told under the value, the tree beside it
// still as wide as before.
TEST_P(DialogFit, TheFormatsDialogWrapsALinkErrorUnderTheTestValue)
{
    CopyLanguageModule();
    WriteSettings(GetParam() ? "[Languages]\r\nSelected=1\r\n" : "");
    Start();
    TFormFormats& form = *FormFormats;
    form.EnsureBuilt();
    form.Show();
    Settle();
    const int treeWidth = form.GroupBox1->width();
    const QSize size = form.size();
    form.LabelErr->SetCaption(GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS));
    form.LabelErr->SetVisible(true);
    Settle();
    EXPECT_EQ(form.size().width(), size.width()) << "the dialog kept its width";
    EXPECT_GE(form.GroupBox1->width(), treeWidth * 9 / 10) << "the tree kept its room";
    EXPECT_GT(form.LabelErr->height(), form.LabelErr->fontMetrics().height() * 3 / 2) << "wrapped onto lines";
    EXPECT_EQ(textfit::LabelCut(*form.LabelErr), "");
    ExpectFitsTheScreen(form, "FormFormats");
    Keep(form, Language() + "-formats-undrawn-answers.png");
    form.Hide();
}

// The measuring-module wizard as its launcher opens it over a connected
// device, each of its ten stages shown in turn with the longest status its
// status window tells and, on the results page, a report folder deep enough
// to need lines of its own: the window, its status window and every text in
// them fit the screen whole. (The launcher refuses English; the window is
// made directly to show that its English texts would fit all the same.)
class WizardFit : public OnlineTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string Language() const { return GetParam() ? "en" : "ru"; }
};

TEST_P(WizardFit, EveryStageWithItsLongestTextsFitsA1024x768Screen)
{
    const auto beside = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
    for (const char* name : {"pm_configs.csv", "mm_configs.csv", "filters.csv", "Criteria_6130.ini",
                             "Criteria_6230.ini"})
        std::filesystem::copy_file(beside / name, folder / name);
    CopyLanguageModule();
    if (GetParam())
        extraSettings = "[Languages]\r\nSelected=1\r\n";
    StartDevice();
    Start();
    ASSERT_EQ(ActiveLanguage(), GetParam() ? Language::English : Language::Russian);
    Main().MenuOnline->Click();
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == LoadStr(6); }, 120000));
    PollHold poll = Main().RunState().HoldPoll();
    // As the launcher leaves the link to the window: the poll's cycle ended.
    Main().Waiter().WaitFor(&Program().PollPlan);
    Main().Waiter().WaitFor(&Program().OperationPlan);

    std::string status;
    for (int id = 10140; id <= 10146; ++id)
        if (LoadStdString(id).size() > status.size())
            status = LoadStdString(id);
    const std::string deepFolder = "/home/engineer/" + std::string(8, 'x') + "/" +
                                   "Отчёты о конфигурации измерительных модулей/2026/декабрь/участок наладки номер 3/";

    ModbusCommunicator communicator(&Program().OperationPlan, Main().Waiter());
    TMmConfigWizardFrm form(&Main());
    ASSERT_TRUE(form.Init(&Program().PmParamsDescription, &Program().DspParamsDescription,
                          &Program().FunctionsVersions, &communicator, folder.Path().string() + "/"));
    form.Show();
    Settle();
    ASSERT_NE(form.wizard, nullptr) << "the window opened on the device";
    for (unsigned id = 0; id < MmWizardStagesCount; ++id) {
        const std::string what = "wizard stage " + std::to_string(id) + " (" + Language() + ")";
        TWizardStage* stage = form.wizard->FindStage(id);
        ASSERT_NE(stage, nullptr) << what;
        form.ShowStage(stage);
        if (id == ResultsSavingStage)
            form.lblLocalPath->SetCaption(deepFolder + "25_S-1_2026-12-17_21-30-00");
        Settle();
        Keep(form, Language() + "-wizard-stage-" + std::to_string(id) + ".png");
        form.ShowStatus(status);
        Settle();
        ExpectFitsTheScreen(form, what);
        EXPECT_EQ(textfit::CutTexts(*form.StagesPageControl->ActivePage()), std::vector<std::string>()) << what;
        EXPECT_EQ(textfit::CutTexts(*form.TitlePanel), std::vector<std::string>()) << what;
        EXPECT_EQ(textfit::CutTexts(*form.ButtonsPanel), std::vector<std::string>()) << what;
        EXPECT_EQ(form.statusForm->StatusText(), status);
        EXPECT_EQ(textfit::CutTexts(*form.statusForm), std::vector<std::string>()) << what << " status";
        ExpectFitsTheScreen(*form.statusForm, what + " status");
        Keep(*form.statusForm, Language() + "-wizard-status.png");
        form.HideStatus();
    }
    form.confirmClose = false;
    form.Close();
    Settle();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WizardFit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

INSTANTIATE_TEST_SUITE_P(BothLanguages, DialogFit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "English" : "Russian"; });

} // namespace
