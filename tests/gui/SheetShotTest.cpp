#include <gtest/gtest.h>

// Before Qt: the simulator has a member named like a Qt keyword.
#include "DeviceSimulator.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <set>

#include "app/SheetLayout.h"
#include "gui/MainWindowFixture.h"
#include "FirmwareIdentity.h"
#include "app/BindingTables.h"
#include "app/VisibilityRules.h"
#include "platform/IniFile.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"

namespace {
// The lines a label shows, as Qt lays its text out in the label's width.
QStringList ShownLines(const QLabel& label)
{
    if (!label.wordWrap())
        return {label.text()};
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        lines << label.text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The Ex markings' values on the information page, which has room for them:
// codes that must read as one line.
const std::set<std::string> kMarkingValues = {"lblSensorExMarking", "lblProcessorModuleExMarking",
                                              "lblMeasureModuleExMarking"};

// Every bound sheet filled from a register image that the simulator saved for
// set 10, checked for texts that do not fit or overlap, in both languages.
// With KANTRELO_SHOTS_DIR set each sheet is kept there as a PNG to look at.
class SheetShot : public MainWindowTest {
protected:
    void LoadImageOfSet10(bool showDependents = true)
    {
        devsim::SimulatorOptions options;
        options.set = 10;
        options.dspSet = 7;
        options.liveValues = false;
        devsim::DeviceSimulator sim(options);
        const auto image = folder / "set10.mbr";
        sim.SaveImage(image);

        objects->PmParamsDescription.LoadDescription(10);
        objects->DspParamsDescription.LoadDescription(7);
        objects->MenuTexts.LoadDescription(10);
        const IniFile file(image);
        ASSERT_TRUE(objects->PmParamsStorage.LoadFromDeviceImage(&file));
        for (const tParam& param : objects->DspParamsDescription)
            if (auto raw = sim.GetDspValue(param.name))
                objects->DspParamsStorage.SetValue(param.name, *raw);
        // The image's masters are mostly "not used": choices that show their
        // dependents, so that every control is looked at.
        const std::pair<const char*, std::uint16_t> shown[] = {
            {"F1_Assign", 14},         {"F2_Assign", 14},      {"F1Mix_Assign", 15},   {"F2Mix_Assign", 15},
            {"SumAssign1", 1},         {"SumAssign2", 2},      {"SumAssign3", 3},      {"SumAssign4", 1},
            {"PFSp_Assign", 1},        {"PFSf_Assign", 1},     {"PFSs_Assign", 6},     {"FSf_Assign", 1},
            {"FSs_Assign", 6},         {"DOs_Assign", 6},      {"CUR_Assign", 1},      {"AssLowFlow_CutOff", 1},
            {"ConcentrationEnable", 1}, {"SlugFlow_Enable", 1}, {"PFSf_FailsafeMode", 3}, {"FSf_FailsafeMode", 3},
            {"PFS1_Mode", 1},          {"PFSp_SimMode", 2},    {"FS2_Mode", 1},
        };
        if (showDependents)
            for (const auto& [name, value] : shown)
                objects->PmParamsStorage.SetUShortValue(name, value);
    }

    // What a page read leaves on every sheet: the tables bound for the
    // simulator's device, each value put into its controls by the real value
    // texts (units, list items, formats), then every master's rule and the
    // unit lists it fills.
    void BindAndFill()
    {
        const devsim::FirmwareIdentity id = devsim::IdentityForSets(10, 7);
        tFunctionsVersions& versions = objects->FunctionsVersions;
        versions.SetBoardIds(id.pmBoardId, id.interfaceBoardId, id.mmBoardId);
        versions.SetPmVersion({id.pm.major, id.pm.minor, id.pm.patch, id.pm.rev, id.pm.day, id.pm.month, id.pm.year});
        RebindTables(Main(), true);
        PmDataControl->HideUndefinedControls();
        MmDataControl->HideUndefinedControls();
        FillingControlsScope filling;
        for (const auto& [name, binding] : PmDataControl->Bindings())
            PmDataControl->ParamValueToGui(&objects->PmParamsStorage, name, true);
        for (const auto& [name, binding] : MmDataControl->Bindings())
            MmDataControl->ParamValueToGui(&objects->DspParamsStorage, name, true);
        for (const VisibilityRule& rule : VisibilityRuleTable())
            Main().RunOwnChangeHandler(Main().Sheets.As<TComboBox>(rule.master));
    }

    // Shows each bound sheet; every group box lies on the sheet, every visible
    // control in its box, no two overlap and every text fits its control.
    void CheckSheets(const char* language)
    {
        // The window opens at the size of the (offscreen) screen, which may be
        // smaller now that pages scroll: check at the size the sheets are for.
        Main().resize(1280, 760);
        for (auto tables : {PmSheetTables(), MmSheetTables()})
            for (const SheetTable& table : tables) {
                SCOPED_TRACE(std::string(table.sheet) + " " + language);
                const int index = PageIndexOf(table.sheet);
                Main().PageControl1->SetActivePageIndex(index);
                QApplication::processEvents();
                TTabSheet* sheet = Main().Pages[index];
                // Beside the page tree of a 1280 by 760 pixels window.
                EXPECT_LE(sheet->minimumSizeHint().width(), Main().PageControl1->width());
                EXPECT_LE(sheet->minimumSizeHint().height(), Main().PageControl1->height());
                for (QObject* child : sheet->children())
                    if (auto* box = qobject_cast<QGroupBox*>(child); box && box->isVisible())
                        CheckBox(*sheet, *box, std::string(table.sheet) == "FmInfo");
                if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR")) {
                    const QString file = QString("%1/sheet-%2-%3-%4.png")
                                             .arg(dir, language)
                                             .arg(index, 2, 10, QChar('0'))
                                             .arg(table.sheet);
                    Main().PageControl1->grab().save(file);
                }
            }
    }

    // `roomy`: a page with width to spare, where a value that fits the widest
    // value column must not wrap (the Ex markings broke into three lines).
    static void CheckBox(const QWidget& sheet, const QGroupBox& box, bool roomy)
    {
        EXPECT_TRUE(sheet.rect().contains(box.geometry())) << box.objectName().toStdString();
        std::vector<const QWidget*> shown;
        for (QObject* child : box.children())
            if (auto* widget = qobject_cast<QWidget*>(child); widget && widget->isVisible())
                shown.push_back(widget);
        for (const QWidget* widget : shown) {
            const std::string name = widget->objectName().toStdString();
            EXPECT_TRUE(box.rect().contains(widget->geometry())) << name;
            if (auto* label = qobject_cast<const QLabel*>(widget)) {
                const QStringList lines = ShownLines(*label);
                if (kMarkingValues.count(name)) {
                    EXPECT_EQ(lines.size(), 1) << name << " '" << lines.join("|").toStdString() << "'";
                }
                // A unit such as "т/ч" is never split after its slash.
                for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                    const QString line = lines[i].trimmed();
                    EXPECT_FALSE(line.endsWith(u'/') && !lines[i + 1].isEmpty() && lines[i + 1][0].isLetterOrNumber())
                        << name << " '" << lines.join("|").toStdString() << "'";
                }
            }
            if (auto* label = qobject_cast<const QLabel*>(widget); label && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
                // A value that fits the widest a value column gives stays on one line.
                const int text = label->fontMetrics().horizontalAdvance(label->text());
                if (roomy && label->maximumWidth() < QWIDGETSIZE_MAX) {
                    EXPECT_GE(label->width(), std::min(text, label->maximumWidth()))
                        << name << " '" << label->text().toStdString() << "'";
                }
            } else if (label) {
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << name << " '" << label->text().toStdString() << "'";
            } else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 8, edit->width()) << name;
            } else if (!qobject_cast<const QComboBox*>(widget)) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << name;
            }
            for (const QWidget* other : shown) {
                if (other != widget) {
                    EXPECT_FALSE(widget->geometry().intersects(other->geometry()))
                        << name << " / " << other->objectName().toStdString();
                }
            }
        }
    }
};

// A parameter's caption is never left beside an empty cell: whatever the
// masters choose, a shown caption has its editor or its value shown.
TEST_F(SheetShot, EveryShownCaptionHasItsControlShown)
{
    Start();
    for (bool showDependents : {false, true}) {
        SCOPED_TRACE(showDependents ? "dependents shown" : "image as saved");
        LoadImageOfSet10(showDependents);
        BindAndFill();
        int shownCaptions = 0;
        for (auto tables : {PmSheetTables(), MmSheetTables()})
            for (const SheetTable& table : tables)
                for (const SheetLine& line : table.lines) {
                    if (line.group || !*line.param || !*line.caption)
                        continue;
                    auto* caption = Main().Sheets.As<TLabel>(line.caption);
                    if (!caption->Visible())
                        continue;
                    ++shownCaptions;
                    const bool editorShown = *line.editor && Main().Sheets.Require(line.editor)->Visible();
                    const bool valueShown = *line.value && Main().Sheets.Require(line.value)->Visible();
                    EXPECT_TRUE(editorShown || valueShown) << table.sheet << " " << line.caption;
                }
        EXPECT_GT(shownCaptions, 100);
        // The two pages where captions stood alone.
        EXPECT_EQ(Main().Sheets.As<TLabel>("Label511")->Visible(), showDependents); // "Раздельный учёт" on
        EXPECT_FALSE(Main().Sheets.As<TLabel>("Label164")->Visible());
        EXPECT_EQ(Main().Sheets.As<TLabel>("Label521")->Visible(), true);
    }
}

TEST_F(SheetShot, EveryBoundSheetFitsTheWindowInBothLanguages)
{
    CopyLanguageModule();
    Start();
    LoadImageOfSet10();
    BindAndFill();
    ASSERT_LE(Main().width(), 1280);
    CheckSheets("ru");

    Main().MenuEnglish->Click();
    BindAndFill();
    CheckSheets("en");
    EXPECT_LE(Main().minimumSizeHint().width(), 1280);
    EXPECT_LE(Main().minimumSizeHint().height(), 760);
}
} // namespace
