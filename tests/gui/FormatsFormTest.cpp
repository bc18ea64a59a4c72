#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "app/FormatsForm.h"
#include "comm/ModbusResult.h"
#include "gui/MainWindowFixture.h"
#include "gui/OnlineFixture.h"
#include "gui/TextFit.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

namespace {
class FormatsForm : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        // Off line the form is refused by its menu; the form itself works on
        // whatever description is loaded (set 1 at start).
        FormFormats->Show();
        SetModalRunner([](TForm&) { return 1; });
        FormFormats->ShowFormats();
        SetModalRunner(nullptr);
    }
    TTreeNode* NodeNamed(const std::string& text)
    {
        auto* tree = FormFormats->TreeFormatsParamsList;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Text() == text)
                return tree->Item(i);
        return nullptr;
    }
    // A parameter of the loaded description with the given type and no
    // display format of its own.
    std::string ParamOfType(std::uint32_t type)
    {
        for (const tParam& p : objects->PmParamsDescription)
            if (p.type == type && NodeNamed(p.name) && PmDataControl->GetFormat(p.name).empty())
                return p.name;
        return {};
    }
    void Select(const std::string& text)
    {
        TTreeNode* node = NodeNamed(text);
        ASSERT_NE(node, nullptr) << text;
        FormFormats->TreeFormatsParamsList->SetSelected(node);
    }
};

TEST_F(FormatsForm, TreeHoldsEachSectionOnceWithItsParametersAlsoWhenOpenedAgain)
{
    const auto& description = objects->PmParamsDescription;
    auto* tree = FormFormats->TreeFormatsParamsList;
    SetModalRunner([](TForm&) { return 1; });
    EXPECT_EQ(FormFormats->ShowFormats(), 1);
    SetModalRunner(nullptr);
    int roots = 0, children = 0;
    for (int i = 0; i < tree->Count(); ++i)
        (tree->Item(i)->Level() == 0 ? roots : children)++;
    EXPECT_EQ(roots, static_cast<int>(description.GetSectionsCount()));
    int params = 0;
    for (std::size_t i = 0; i < description.GetSectionsCount(); ++i)
        for (auto it = description.GetSectionBegin(i); it != description.GetSectionEnd(i); ++it)
            ++params;
    EXPECT_EQ(children, params);
}

TEST_F(FormatsForm, SectionDisablesThePatternAndTestFields)
{
    Select(objects->PmParamsDescription.GetSection(0)->header.name);
    EXPECT_EQ(FormFormats->LabelType->Caption(), "Раздел");
    EXPECT_FALSE(FormFormats->EditFormat->Enabled());
    EXPECT_FALSE(FormFormats->EditValue->Enabled());
    EXPECT_FALSE(FormFormats->ButtonCurVal->Enabled());
    EXPECT_EQ(FormFormats->EditValue->Text(), "");
}

TEST_F(FormatsForm, IntegerPatternExamplesAndTheFailedReadOffLine)
{
    const std::string name = ParamOfType(PM_TYPE_UINT16);
    ASSERT_FALSE(name.empty());
    FormFormats->EditValue->SetText("77");
    Select(name);
    EXPECT_EQ(FormFormats->LabelType->Caption(), "Целое");
    EXPECT_EQ(FormFormats->EditFormat->Text(), "%d");
    // No device: the read fails, shows its result text and keeps the value.
    EXPECT_TRUE(FormFormats->LabelErr->Visible());
    EXPECT_EQ(FormFormats->LabelErr->Caption(), GetModbusErrorText(MODBUS_NOT_CONNECTED));
    EXPECT_EQ(FormFormats->EditValue->Text(), "77");

    struct Case {
        const char* pattern;
        const char* value;
        const char* shown;
    };
    for (const Case& c : {Case{"0x%04X", "255", "0x00FF"}, Case{"20%02d", "7", "2007"}, Case{"%d", "abc", "0"},
                          // Never applied: anything but one integer conversion shows the plain number.
                          Case{"%s", "5", "5"}, Case{"%n", "5", "5"}, Case{"%d%d", "5", "5"}, Case{"%*d", "5", "5"}}) {
        FormFormats->EditValue->SetText(c.value);
        FormFormats->EditFormat->SetText(c.pattern);
        EXPECT_EQ(FormFormats->Label1->Caption(), c.shown) << c.pattern;
    }
}

TEST_F(FormatsForm, FloatExampleUsesTheDecimalCommaAndRefusesNonNumbers)
{
    const std::string name = ParamOfType(PM_TYPE_FLOAT);
    ASSERT_FALSE(name.empty());
    Select(name);
    EXPECT_EQ(FormFormats->LabelType->Caption(), "Вещественное");
    FormFormats->EditValue->SetText("-1,23456789");
    FormFormats->EditFormat->SetText("0.00");
    EXPECT_EQ(FormFormats->Label1->Caption(), "-1,23");
    EXPECT_FALSE(FormFormats->LabelErr->Visible());
    FormFormats->EditValue->SetText("-2.5");
    EXPECT_EQ(FormFormats->Label1->Caption(), "-2,50");

    FormFormats->EditValue->SetText("x1");
    EXPECT_TRUE(FormFormats->LabelErr->Visible());
    EXPECT_EQ(FormFormats->LabelErr->Caption(), "Не является числом");
    EXPECT_EQ(FormFormats->Label1->Caption(), "-2,50");
}

TEST_F(FormatsForm, SaveSetsTheBindingAndTheSettingsKey)
{
    const std::string name = "MassFlow";
    ASSERT_NE(NodeNamed(name), nullptr);
    Select(name);
    FormFormats->EditFormat->SetText("0.0");
    FormFormats->ButtonSave->Click();
    EXPECT_TRUE(FormFormats->LabelOk->Visible());
    EXPECT_EQ(PmDataControl->GetFormat(name), "0.0");
    EXPECT_EQ(SettingsIni->ReadString("ValueFormat", name, ""), "0.0");
    FormFormats->EditFormat->SetText("0.00");
    EXPECT_FALSE(FormFormats->LabelOk->Visible());
    // Selecting it again shows the saved pattern.
    Select(objects->PmParamsDescription.GetSection(0)->header.name);
    Select(name);
    EXPECT_EQ(FormFormats->EditFormat->Text(), "0.0");
}

// "OK" says that what stands in the form was stored: any change after a
// save takes it away, whatever the example makes of the change, so that it
// never stands beside a save the form then refuses.
TEST_F(FormatsForm, OkGoesAtAnyChangeAfterASave)
{
    const std::string name = "MassFlow";
    Select(name);
    struct Case {
        const char* what;
        const char* value;
        const char* pattern;
    };
    const Case cases[] = {
        {"a test value that is not a number", "x1", "0.0"},
        {"an empty test value", "", "0.0"},
        {"a pattern beside a test value that is not a number", "x1", "0.00"},
        {"a pattern that shows no number beside a test value that is not a number", "x1", "abc"},
    };
    for (const Case& c : cases) {
        FormFormats->EditValue->SetText("1,5");
        FormFormats->EditFormat->SetText("0.0");
        FormFormats->ButtonSave->Click();
        ASSERT_TRUE(FormFormats->LabelOk->Visible()) << c.what;
        FormFormats->EditValue->SetText(c.value);
        FormFormats->EditFormat->SetText(c.pattern);
        EXPECT_FALSE(FormFormats->LabelOk->Visible()) << c.what;
    }
    // The last pattern is refused: told, "OK" not shown, the stored one kept.
    Shown();
    FormFormats->ButtonSave->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_FALSE(FormFormats->LabelOk->Visible());
    EXPECT_EQ(PmDataControl->GetFormat(name), "0.0");
}

// A pattern the main window would never apply to an integer, or a float
// pattern that shows no digits, is not kept: the user is told, and neither the
// binding nor the settings file changes.
TEST_F(FormatsForm, PatternThatShowsNoNumberIsRefusedWithAMessage)
{
    struct Case {
        std::uint32_t type;
        std::vector<const char*> refused;
        int message;
        const char* kept;
    };
    const Case cases[] = {
        {PM_TYPE_UINT16, {"%s%n", "%d%d", "0", ""}, 1191, "0x%04X"},
        {PM_TYPE_FLOAT, {"%s%n", "'0.00'", "g/s", "0.00;'minus'"}, 1192, "0.00;-0.00;'ноль'"},
    };
    for (const Case& c : cases) {
        const std::string name = ParamOfType(c.type);
        ASSERT_FALSE(name.empty());
        Select(name);
        Shown();
        for (const char* pattern : c.refused) {
            FormFormats->EditFormat->SetText(pattern);
            FormFormats->ButtonSave->Click();
            const auto shown = Shown();
            ASSERT_EQ(shown.size(), 1u) << pattern;
            EXPECT_EQ(shown[0].text, LoadStr(c.message)) << pattern;
            EXPECT_FALSE(FormFormats->LabelOk->Visible()) << pattern;
            EXPECT_EQ(PmDataControl->GetFormat(name), "") << pattern;
            EXPECT_FALSE(SettingsIni->ValueExists("ValueFormat", name)) << pattern;
        }
        FormFormats->EditFormat->SetText(c.kept);
        FormFormats->ButtonSave->Click();
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(PmDataControl->GetFormat(name), c.kept);
        EXPECT_EQ(SettingsIni->ReadString("ValueFormat", name, ""), c.kept);
    }
}

// Pixels of `part` in the picture of `form` darker than the lightest of them
// by half the scale: the strokes of a text drawn there.
int InkIn(const QImage& image, const QWidget& form, const QWidget& part)
{
    const QRect box = QRect(part.mapTo(&form, QPoint(0, 0)), part.size()).intersected(image.rect());
    int lightest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            lightest = std::max(lightest, qGray(image.pixel(x, y)));
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            ink += qGray(image.pixel(x, y)) < lightest - 128 ? 1 : 0;
    return ink;
}

// The form as a parameter's pattern is tried: every part in view with its
// text whole, and the texts drawn where they stand. With KANTRELO_SHOTS_DIR
// set the picture is kept there to look at.
TEST_F(FormatsForm, ShotShowsTheChosenParameterItsPatternAndItsExample)
{
    FormFormats->Show(); // as its modal run shows it; the scripted run in SetUp closed it
    Select("MassFlow");
    FormFormats->EditFormat->SetText("0.00");
    QApplication::processEvents();
    const QImage image = FormFormats->grab().toImage();
    if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
        image.save(QString::fromUtf8(dir) + "/formats-form.png");
    ASSERT_FALSE(image.isNull());

    EXPECT_FALSE(FormFormats->LabelFullName->Caption().empty());
    EXPECT_EQ(FormFormats->LabelType->Caption(), "Вещественное");
    EXPECT_EQ(FormFormats->Label1->Caption(), "-1,23");
    EXPECT_EQ(textfit::CutTexts(*FormFormats), std::vector<std::string>{});
    const QWidget* parts[] = {FormFormats->TreeFormatsParamsList, FormFormats->LabelFullName, FormFormats->MemoContext,
                              FormFormats->LabelType,  FormFormats->EditFormat,    FormFormats->EditValue,
                              FormFormats->ButtonCurVal, FormFormats->Label1,      FormFormats->ButtonSave,
                              FormFormats->Button2};
    for (const QWidget* part : parts) {
        const std::string name = part->objectName().toStdString();
        EXPECT_TRUE(part->isVisible()) << name;
        EXPECT_TRUE(FormFormats->rect().contains(QRect(part->mapTo(FormFormats, QPoint(0, 0)), part->size()))) << name;
        EXPECT_GT(InkIn(image, *FormFormats, *part), 10) << name << " drawn blank";
    }
}

// On line: the read of the value shows the device's own, and a read that
// fails, however it fails, tells why and keeps the test value: the stored
// value is not what was just read.
class FormatsFormOnline : public OnlineTest {
protected:
    // The form open on line, `name` chosen (which reads it).
    void OpenOn(const std::string& name, const devsim::SimulatorOptions& options = {})
    {
        StartDevice(options);
        Start();
        Connect();
        FormFormats->Show();
        SetModalRunner([](TForm&) { return 1; });
        FormFormats->ShowFormats();
        SetModalRunner(nullptr);
        Choose(name);
    }
    void Choose(const std::string& name)
    {
        TTreeView* tree = FormFormats->TreeFormatsParamsList;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Text() == name) {
                tree->SetSelected(tree->Item(i));
                return;
            }
        FAIL() << name;
    }
    // The value read again over a test value of 77.
    void ReadAgain()
    {
        FormFormats->EditValue->SetText("77");
        FormFormats->ButtonCurVal->Click();
    }
};

// A repeater sends every reply again 20 ms after it: a read run is greyed
// when the line carried a copy while it ran (which the line decides, not the
// test), and a greyed read is a failed one.
TEST_F(FormatsFormOnline, AReadGreyedForCopiesIsToldAndLeavesTheTestValue)
{
    OpenOn("DevAddr");
    EXPECT_EQ(FormFormats->EditValue->Text(), "1") << "the device's own address";
    EXPECT_FALSE(FormFormats->LabelErr->Visible());

    sim->InjectFault(devsim::Fault::Again(std::chrono::milliseconds(20)), 1000000);
    const std::string panel = "Лишние ответы на линии: проверьте адрес и повторители";
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == panel; }, 60000))
        << Main().StatusBar1->PanelText(1);
    for (int attempt = 0; attempt < 20 && objects->OperationPlan.result[0] != MODBUS_UNDRAWN_ANSWERS; ++attempt)
        ReadAgain();
    ASSERT_EQ(objects->OperationPlan.result[0], MODBUS_UNDRAWN_ANSWERS) << "no read greyed";
    EXPECT_TRUE(FormFormats->LabelErr->Visible());
    EXPECT_EQ(FormFormats->LabelErr->Caption(), GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS));
    EXPECT_EQ(FormFormats->EditValue->Text(), "77");
}

// A read the device refuses (an exception reply, which an operation counts as
// answered, not given up).
TEST_F(FormatsFormOnline, ARefusedReadIsToldAndLeavesTheTestValue)
{
    OpenOn("DevAddr");
    sim->InjectFaultAt(objects->PmParamsDescription.GetParamByName("DevAddr")->address, devsim::Fault::Exception(2));
    ReadAgain();
    EXPECT_TRUE(FormFormats->LabelErr->Visible());
    EXPECT_EQ(FormFormats->LabelErr->Caption(), GetModbusErrorText(static_cast<ModbusResult>(2)));
    EXPECT_EQ(FormFormats->EditValue->Text(), "77");
}
// A read ends with its own result: a clean read after a failed one runs the
// example and hides the failure, also where the value read is the text the
// test field already holds (a steady device's value, a unit, a setting),
// which changes nothing in the field.
TEST_F(FormatsFormOnline, ACleanReadHidesTheLastReadsErrorAlsoWhenItReadsTheSameValue)
{
    devsim::SimulatorOptions still;
    still.liveValues = false;
    OpenOn("DevAddr", still);
    for (const std::string name : {"DevAddr", "MassFlow"}) {
        Choose(name);
        ASSERT_FALSE(FormFormats->LabelErr->Visible()) << name;
        const std::string value = FormFormats->EditValue->Text();
        const std::string example = FormFormats->Label1->Caption();
        sim->InjectFaultAt(objects->PmParamsDescription.GetParamByName(name)->address, devsim::Fault::Exception(2));
        FormFormats->ButtonCurVal->Click();
        ASSERT_TRUE(FormFormats->LabelErr->Visible()) << name;
        ASSERT_EQ(FormFormats->EditValue->Text(), value) << name;
        sim->ClearFaults();
        FormFormats->ButtonCurVal->Click();
        EXPECT_FALSE(FormFormats->LabelErr->Visible()) << name << ": " << FormFormats->LabelErr->Caption();
        EXPECT_EQ(FormFormats->EditValue->Text(), value) << name;
        EXPECT_EQ(FormFormats->Label1->Caption(), example) << name;
    }
}
} // namespace
