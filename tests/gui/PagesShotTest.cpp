// The register pages and the poll-list page filled from the simulator, in both
// languages: every caption has a text, and no label is cut. With
// KANTRELO_SHOTS_DIR set each page is kept there as a PNG to look at.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <cstdlib>
#include <filesystem>

#include "gui/PagesSimFixture.h"
#include "window/model/RegisterTree.h"
#include "platform/vcl/Language.h"

namespace {
class PagesShot : public PagesSimFixture {
protected:
    void Fill()
    {
        corio.FillTree(BuildRegisterTree(pm, 3, EmptySections::Omit));
        dspPage.FillTree(BuildRegisterTree(dsp, 1, EmptySections::Keep));
        poll.FillTree(BuildRegisterTree(pm, 3, EmptySections::Omit));
        corio.Tree->SetSelected(FindNode(*corio.Tree, "DevAddr"));
        corio.Tree->SetSelected(FindNode(*corio.Tree, "MassFlow"));
        dspPage.Tree->SetSelected(dspPage.Tree->Item(2));
        for (const char* name : {"MassFlow", "Density", "DevAddr"}) {
            poll.TreeAllRegs->SetSelected(FindNode(*poll.TreeAllRegs, name));
            poll.ButtonAdd->Click();
        }
        poll.ButtonUpdateMemoMb->Click();
        for (int i = 0; i < 5; ++i)
            PollCycle(poll);
    }

    // Every text of the sheet fits its control.
    static void ExpectNothingCut(QWidget* sheet, const std::string& what)
    {
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty()) {
                EXPECT_GE(label->width(), label->sizeHint().width())
                    << what << ": " << label->objectName().toStdString() << " '" << label->text().toStdString() << "'";
            }
        }
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            EXPECT_FALSE(button->text().isEmpty()) << what << ": " << button->objectName().toStdString();
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                << what << ": " << button->objectName().toStdString();
        }
    }

    void Shoot(const char* language)
    {
        form.ApplyCaptions();
        poll.RadioGroupParValsPresent->SetItemIndex(0);
        struct Shot {
            QWidget* sheet;
            const char* name;
        };
        form.resize(1000, 600);
        form.show();
        for (const Shot& shot : {Shot{corioSheet, "corio"}, Shot{dspSheet, "dspparam"}, Shot{pollSheet, "parvals"}}) {
            stack->setCurrentWidget(shot.sheet);
            QApplication::processEvents();
            ExpectNothingCut(shot.sheet, std::string(language) + " " + shot.name);
            // The description reads in the box's width, with no sideways scrolling.
            for (TRegisterPage* page : {&corio, &dspPage}) {
                if (page->Memo->isVisible()) {
                    EXPECT_FALSE(page->Memo->toPlainText().isEmpty()) << language << " " << shot.name;
                    EXPECT_EQ(page->Memo->horizontalScrollBar()->maximum(), 0) << language << " " << shot.name;
                }
            }
            if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
                shot.sheet->grab().save(QString("%1/page-%2-%3.png").arg(dir, language, shot.name));
        }
        poll.RadioGroupParValsPresent->SetItemIndex(1);
        poll.ComboBoxParValRed->SetItemIndex(1);
        poll.RedrawCurve(0);
        poll.ComboBoxParValBlue->SetItemIndex(2);
        poll.RedrawCurve(1);
        poll.ChartParVals->Flush();
        QApplication::processEvents();
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            pollSheet->grab().save(QString("%1/page-%2-parvals-charts.png").arg(dir, language));
    }

    // The sheets one at a time, as the page control shows them.
    QStackedLayout* stack = [this] {
        auto* layout = new QStackedLayout(&form);
        for (QWidget* sheet : {corioSheet, dspSheet, pollSheet})
            layout->addWidget(sheet);
        return layout;
    }();
    TRegisterPage corio{corioSheet, kCorioPageNames, RegisterEnv(false)};
    // The factory level, which sees the DSP parameters.
    TRegisterPage dspPage{dspSheet, kDspParamPageNames, RegisterEnv(true, 1)};
    TPollListPage poll{pollSheet, PollEnv()};
};
} // namespace

TEST_F(PagesShot, RussianAndEnglish)
{
    StartDevice();
    Fill();
    Shoot("ru");
    std::filesystem::copy_file(std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU",
                               folder / "Kantrelo.ENU");
    SelectResourceModule(Language::English, folder / "Kantrelo.ENU");
    // As the window's language switch does: the sections in English.
    RetitleSectionNodes(*corio.Tree, pm);
    RetitleSectionNodes(*poll.TreeAllRegs, pm);
    RetitleSectionNodes(*dspPage.Tree, dsp);
    Shoot("en");
    SelectResourceModule(Language::Russian, {});
}
