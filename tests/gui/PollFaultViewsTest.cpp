// What the window shows and writes while part of the poll, or all of it,
// fails against the simulator: a value not read in a cycle is greyed wherever
// it stands and never written as a value; the lamps and the status bar follow
// the one run state; a device that sends unusable replies is not called silent.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "gui/BabblingLine.h"
#include "gui/OnlineFixture.h"
#include "comm/ModbusResult.h"
#include "comm/PortSearch.h"
#include "lib/IndicatorLog.h"
#include "pages/ErrorsPage.h"
#include "pages/PageWidgets.h"
#include "platform/Codepage.h"
#include "platform/DateTime.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/TreeView.h"
#include "window/model/ErrorsList.h"
#include "window/model/IndicatorFields.h"

namespace {

constexpr int kMainVarsPage = 6;
constexpr int kErrorsPage = 5;
constexpr int kPollListPage = 53;
constexpr std::uint32_t kMassFlowRegister = 300;
const char* const kPartlyText = "Часть опроса без верного ответа";

class PollFaultViewsTest : public OnlineTest {
protected:
    // The values hold still, so that an old one is told from a new one.
    void StartStillDevice()
    {
        extraSettings = "[Settings]\r\nSwitchOfflineWhenNoAnswer=0\r\n";
        devsim::SimulatorOptions options;
        options.liveValues = false;
        StartDevice(options);
        sim->SetFloat("MassFlow", 3.142f);
        Start();
        Connect();
    }

    std::string LampStyle() { return Main().ShapeErrorI->styleSheet().toStdString(); }
    bool LampWhite() { return LampStyle().find("white") != std::string::npos; }
    // The house rule, at this moment: of the indicator's values, none current
    // (all greyed) with a white lamp, some with a yellow one; all current
    // with a lamp that is not white.
    void ExpectLampAgreesWithTheValues(const std::string& when)
    {
        // The polled values on view: the indicator's known quantities and the
        // active page's refreshed values.
        int current = 0, shown = 0;
        const auto look = [&](const QWidget& value) {
            ++shown;
            current += value.isEnabled() ? 1 : 0;
        };
        for (const IndicatorField& field : Main().Indicators)
            if (field.selector->ItemIndex() >= 0 && field.selector->ItemIndex() < static_cast<int>(kIndicatorQuantities))
                look(*field.value);
        for (const TPageAutoUpdateList& list : Main().PageAutoUpdateLists)
            if (list.pageIndex == ActivePage())
                for (TControl* control : list.controls)
                    if (!PmDataControl->GetParamNameByControl(control).empty())
                        look(*control->AsWidget());
        if (current == 0)
            EXPECT_TRUE(LampWhite()) << when << ": nothing shown is current, lamp " << LampStyle();
        else if (current < shown)
            EXPECT_EQ(LampStyle(), Style(kColourYellow)) << when << ": " << current << " of " << shown << " current";
        else
            EXPECT_FALSE(LampWhite()) << when << ": all current, lamp " << LampStyle();
    }
    std::string Style(std::uint32_t colour) { return BackgroundStyle(colour).toStdString(); }

    // The indicator log's data lines, split into columns (the time first).
    std::vector<std::vector<std::string>> LogRows()
    {
        std::fflush(IndicatorLogFile);
        const auto file = folder / "IndicatorLogs" / (FormatDateTime("yyyy_mm_dd", DateTime::Now()) + ".txt");
        std::ifstream in(file, std::ios::binary);
        std::vector<std::vector<std::string>> rows;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> columns;
            std::istringstream split(Cp1251ToUtf8(line));
            for (std::string column; std::getline(split, column, '\t');)
                columns.push_back(column);
            if (columns.size() > 14 && columns[0].size() == 8 && columns[0][2] == ':')
                rows.push_back(std::move(columns));
        }
        return rows;
    }
    int Count(const std::string& text)
    {
        const auto lines = Journal();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    // The journal's lines since line `from` that tell the fault `told` over,
    // with its count.
    int EndedSince(int from, const std::string& told)
    {
        const auto lines = Journal();
        return static_cast<int>(std::count_if(lines.begin() + from, lines.end(), [&](const std::string& line) {
            return line.find("Прекратилось (повторов: ") != std::string::npos &&
                   line.find("): " + told) != std::string::npos;
        }));
    }
};

// A tap drops the block that holds MassFlow in every cycle (each of its
// replies refused) while the device goes on to 5.0: the last 3,142 stays
// where it stood, greyed, on the indicator and the page; the indicator log
// writes "-----" for it and the real values of the blocks still read; the
// lamp turns yellow and the status says part of the poll fails. Once the
// block answers again everything is black, current and green.
TEST_F(PollFaultViewsTest, ABlockThatFailsEveryCycleIsGreyedAndNotLogged)
{
    StartStillDevice();
    ClickPage(kMainVarsPage);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == kMainVarsPage; }));
    TLabel* massFlow = Main().Indicators[0].value;
    TLabel* frequency = Main().Indicators[2].value;
    Main().Indicators[2].selector->SetItemIndex(10); // "Частота датчика", in another block
    Main().MenuLogInd->Click();
    ASSERT_EQ(Main().StatusBar1->PanelText(3), "Лог индикатора");
    TLabel* pageMassFlow = Main().Sheets.As<TLabel>("LabelMassFlow");
    const auto showsOld = [](TLabel* label) { return label->Caption().rfind("3,14", 0) == 0 || label->Caption().rfind("3.14", 0) == 0; };
    ASSERT_TRUE(SpinUntil([&] { return showsOld(massFlow) && showsOld(pageMassFlow) && LogRows().size() >= 1; }))
        << massFlow->Caption();
    EXPECT_EQ(LampStyle(), Style(kColourGreen));

    sim->InjectFaultAt(kMassFlowRegister, devsim::Fault::BadCrc());
    sim->SetFloat("MassFlow", 5.0f);
    sim->SetFloat("Frequency", 81.5f);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == kPartlyText; }, 60000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    const std::size_t rowsBefore = LogRows().size();
    // Two whole cycles more, so that every view has had its refresh.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string got = Main().LabelGot->Caption();
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelGot->Caption() != got; }, 60000));
    }
    ASSERT_TRUE(SpinUntil([&] { return LogRows().size() >= rowsBefore + 2; }, 60000));
    EXPECT_TRUE(showsOld(massFlow)) << massFlow->Caption();
    EXPECT_FALSE(massFlow->isEnabled()) << "the last value is not the device's now";
    EXPECT_FALSE(Main().Indicators[0].unit->isEnabled());
    EXPECT_TRUE(frequency->isEnabled()) << "a value read in the cycle is current";
    EXPECT_NE(frequency->Caption().find("81"), std::string::npos) << frequency->Caption();
    EXPECT_TRUE(showsOld(pageMassFlow)) << pageMassFlow->Caption();
    EXPECT_FALSE(pageMassFlow->isEnabled());
    EXPECT_EQ(LampStyle(), Style(kColourYellow));
    EXPECT_EQ(Main().StatusBar1->PanelText(1), kPartlyText);
    const std::vector<std::string> failing = LogRows().back();
    EXPECT_EQ(failing[1], "-----") << "MassFlow";
    EXPECT_EQ(failing[2], "-----") << "its unit, in the same block";
    EXPECT_NE(failing[13], "-----") << "Sum1, read";
    EXPECT_NE(failing[14], "-----") << "its unit, read";
    // Told once, not once a cycle.
    EXPECT_EQ(Count("Не все данные получены."), 1) << ::testing::PrintToString(Journal());

    const std::string shots = std::getenv("KANTRELO_SHOTS_DIR") ? std::getenv("KANTRELO_SHOTS_DIR") : "";
    if (!shots.empty())
        Main().grab().toImage().save(QString::fromStdString(shots + "/block-greyed.png"));

    sim->ClearFaults();
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 60000));
    ASSERT_TRUE(SpinUntil([&] { return massFlow->Caption().rfind("5", 0) == 0 && pageMassFlow->isEnabled(); }, 60000))
        << massFlow->Caption();
    EXPECT_TRUE(massFlow->isEnabled());
    EXPECT_TRUE(Main().Indicators[0].unit->isEnabled());
    EXPECT_EQ(pageMassFlow->Caption().rfind("5", 0), 0u) << pageMassFlow->Caption();
    EXPECT_EQ(LampStyle(), Style(kColourGreen));
    const std::size_t rowsBack = LogRows().size();
    ASSERT_TRUE(SpinUntil([&] { return LogRows().size() > rowsBack; }, 60000));
    EXPECT_EQ(LogRows().back()[1].rfind("5", 0), 0u) << LogRows().back()[1];
    EXPECT_TRUE(SpinWhileTimeFlies([&] { return Count("): Произошла ошибка при получении данных из расходомера.") > 0; }));
    EXPECT_EQ(Count("): Произошла ошибка при получении данных из расходомера."), 1)
        << ::testing::PrintToString(Journal());
}

// Going off line from a connected state turns both lamps white, the errors
// page's too, through the run state's one notification.
TEST_F(PollFaultViewsTest, OffLineTheErrorsPageLampFollowsTheMainLamp)
{
    StartStillDevice();
    ErrorsPage& errors = Main().Features().Errors();
    ClickPage(kErrorsPage);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == kErrorsPage && errors.ShapeError != nullptr; }));
    const auto pageLamp = [&] { return errors.ShapeError->styleSheet().toStdString(); };
    ASSERT_TRUE(SpinUntil([&] { return LampStyle() == Style(kColourGreen) && pageLamp() == LampStyle(); }))
        << LampStyle() << " / " << pageLamp();

    Main().MenuOffline->Click();
    ASSERT_EQ(Mode(), WorkMode::Offline);
    EXPECT_NE(LampStyle().find("white"), std::string::npos) << LampStyle();
    EXPECT_EQ(pageLamp(), LampStyle()) << "the errors page keeps no device state off line";
    EXPECT_EQ(errors.LabelErrCnt->Caption(), Main().LabelErrCntI->Caption());
}

// Every reply of every cycle refused (here a damaged CRC): the device does
// answer, so the journal and the status bar tell what its replies were, once,
// and once with the count when they are taken again and stay so; no "no
// answer" is said.
TEST_F(PollFaultViewsTest, RefusedRepliesAreToldAsSuchNotAsSilence)
{
    // Each refused attempt costs the answer wait: keep it short.
    answerTimeoutMs = 200;
    StartStillDevice();
    const std::string refused = "Ответы расходомера не приняты: " + GetModbusErrorText(MODBUS_BAD_CRC);
    const int from = static_cast<int>(Journal().size());
    sim->InjectFault(devsim::Fault::BadCrc(), 100000);
    // The panel names the fault in brief, its tip as the journal does.
    const std::string brief = "Ответы расходомера не приняты: неверная контрольная сумма";
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == brief; }, 60000))
        << Main().StatusBar1->PanelText(1);
    EXPECT_EQ(Main().StatusBar1->findChildren<QLabel*>()[1]->toolTip().toStdString(), refused);
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string lost = Main().LabelLost->Caption();
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelLost->Caption() != lost; }, 60000));
    }
    EXPECT_FALSE(Main().Indicators[0].value->isEnabled()) << "nothing current while nothing is taken";
    EXPECT_NE(LampStyle().find("white"), std::string::npos);
    EXPECT_EQ(Count(refused), 1) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Count("Нет ответа от расходомера"), 0) << ::testing::PrintToString(Journal());

    sim->ClearFaults();
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 60000));
    EXPECT_TRUE(SpinWhileTimeFlies([&] { return Count("Прекратилось (повторов: ") > 0; }));
    EXPECT_EQ(EndedSince(from, refused), 1) << ::testing::PrintToString(Journal());
    // Current, as of the latest cycle: a cycle that a busy machine keeps past
    // the values' bound greys them until it ends.
    EXPECT_TRUE(SpinUntil([&] { return Main().Indicators[0].value->isEnabled(); }, 60000));
}

// A repeater on the line sends every reply again 20 ms after it: a copy
// that comes after the next request went out has everything of that
// request's answer. No value of those cycles is shown or logged as the
// device's: the values stand greyed, the lamp is white, and the journal and
// the panel say once that the line carries answers no request drew and what
// to look for. The program did poll, so the files the poll keeps, the
// indicator log and the poll list's values file, get a row for each such
// cycle with "-----" for every value: a gap in them means no poll. Once the
// copies stop, the next cycles are shown again and the journal counts the
// cycles it lasted.
TEST_F(PollFaultViewsTest, AnswersNoRequestDrewAreNeverShownAsTheDevicesValues)
{
    StartStillDevice();
    // The poll list polls MassFlow into a values file, beside the page.
    const auto find = [this](const char* name) { return FindComponent(&Main(), name); };
    ClickPage(kPollListPage);
    auto* registers = dynamic_cast<TTreeView*>(find("TreeAllRegs"));
    ASSERT_NE(registers, nullptr);
    for (int i = 0; i < registers->Count(); ++i)
        if (registers->Item(i)->Text() == "MassFlow")
            registers->SetSelected(registers->Item(i));
    dynamic_cast<TButton*>(find("ButtonAdd"))->Click();
    dynamic_cast<TButton*>(find("ButtonUpdateMemoMb"))->Click();
    dynamic_cast<TCheckBox*>(find("CheckBoxPoll"))->SetChecked(true);
    const auto valuesFile = folder / "values.csv";
    SetFileDialogRunner([&](const FileDialogRequest&) { return std::optional<std::string>(valuesFile.string()); });
    dynamic_cast<TCheckBox*>(find("CheckBoxSaveParVals"))->SetChecked(true);
    SetFileDialogRunner(nullptr);
    // Its data lines: the time, then the MassFlow cell.
    const auto fileRows = [&] {
        std::vector<std::string> cells;
        std::ifstream in(valuesFile, std::ios::binary);
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line))
            cells.push_back(line.substr(line.find(';') + 1, line.find(';', line.find(';') + 1) - line.find(';') - 1));
        return cells;
    };
    ClickPage(kMainVarsPage);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == kMainVarsPage; }));
    TLabel* massFlow = Main().Indicators[0].value;
    Main().MenuLogInd->Click();
    const auto showsOld = [](const std::string& text) { return text.rfind("3,14", 0) == 0 || text.rfind("3.14", 0) == 0; };
    ASSERT_TRUE(SpinUntil([&] { return showsOld(massFlow->Caption()) && LogRows().size() >= 1 && !fileRows().empty(); }))
        << massFlow->Caption();
    EXPECT_TRUE(showsOld(fileRows().back())) << fileRows().back();
    // The cycles greyed for copies, as the poll timer finds them ended.
    std::set<std::uint64_t> greyedCycles;
    Main().TimerPoll->SetOnTimer([&](TObject* sender) {
        const CommunicationPlan& poll = objects->PollPlan;
        const auto results = poll.result.begin() + poll.requestCount;
        if (IsPlanIdle(&poll) && std::find(poll.result.begin(), results, MODBUS_UNDRAWN_ANSWERS) != results)
            greyedCycles.insert(poll.RunNumber());
        Main().TimerPollTimer(sender);
    });
    const int from = static_cast<int>(Journal().size());
    const std::string told = "Ответы расходомера не приняты: " + GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS);
    const std::string panel = "Лишние ответы на линии: проверьте адрес и повторители";

    sim->InjectFault(devsim::Fault::Again(std::chrono::milliseconds(20)), 1000000);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == panel; }, 60000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Main().StatusBar1->findChildren<QLabel*>()[1]->toolTip().toStdString(), told);
    const std::size_t greyedBefore = greyedCycles.size();
    const std::size_t logBefore = LogRows().size();
    const std::size_t fileBefore = fileRows().size();
    ASSERT_TRUE(SpinUntil([&] { return greyedCycles.size() >= greyedBefore + 3; }, 60000));
    EXPECT_EQ(Main().StatusBar1->PanelText(1), panel);
    EXPECT_TRUE(showsOld(massFlow->Caption())) << massFlow->Caption();
    EXPECT_FALSE(massFlow->isEnabled()) << "what was taken is not the device's";
    EXPECT_NE(LampStyle().find("white"), std::string::npos) << LampStyle();
    const std::size_t greyed = greyedCycles.size() - greyedBefore;
    const auto logRows = LogRows();
    const auto values = fileRows();
    ASSERT_EQ(logRows.size() - logBefore, greyed) << "a row for each greyed cycle";
    ASSERT_EQ(values.size() - fileBefore, greyed) << "a values-file line for each greyed cycle";
    for (std::size_t row = logBefore; row < logRows.size(); ++row)
        for (std::size_t column = 1; column + 1 < logRows[row].size(); ++column) // the line's end last
            EXPECT_EQ(logRows[row][column], "-----") << "row " << row << ", column " << column;
    for (std::size_t row = fileBefore; row < values.size(); ++row)
        EXPECT_EQ(values[row], "-----") << "values-file line " << row;
    EXPECT_EQ(Count(told), 1) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Count("Нет ответа от расходомера"), 0) << ::testing::PrintToString(Journal());

    sim->ClearFaults();
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 60000))
        << Main().StatusBar1->PanelText(1);
    ASSERT_TRUE(SpinUntil([&] { return massFlow->isEnabled(); }, 60000));
    EXPECT_TRUE(showsOld(massFlow->Caption())) << massFlow->Caption();
    EXPECT_EQ(LampStyle(), Style(kColourGreen));
    const std::size_t rowsBack = LogRows().size();
    ASSERT_TRUE(SpinUntil([&] { return LogRows().size() > rowsBack; }, 60000));
    EXPECT_TRUE(showsOld(LogRows().back()[1])) << LogRows().back()[1];
    EXPECT_TRUE(SpinWhileTimeFlies([&] { return Count("Прекратилось (повторов: ") > 0; }));
    EXPECT_EQ(EndedSince(from, told), 1) << ::testing::PrintToString(Journal());
}

// A read run on a line with copies is greyed when the line carried answers
// no request drew while it ran (which the line decides, not the test): the
// run failed, also for the port search, which asks only whether it had
// failures. It finds no device in a greyed run's words.
TEST_F(PollFaultViewsTest, ThePortSearchFindsNoDeviceInARunGreyedForCopies)
{
    StartStillDevice();
    const std::string panel = "Лишние ответы на линии: проверьте адрес и повторители";
    sim->InjectFault(devsim::Fault::Again(std::chrono::milliseconds(20)), 1000000);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == panel; }, 60000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    const std::vector<int> rates = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};
    bool found = true;
    for (int attempt = 0; attempt < 20 && objects->OperationPlan.result[0] != MODBUS_UNDRAWN_ANSWERS; ++attempt)
        found = SearchDevice(*objects, *Main().ComThread(), false, false, rates);
    ASSERT_EQ(objects->OperationPlan.result[0], MODBUS_UNDRAWN_ANSWERS) << "no run greyed";
    EXPECT_FALSE(found) << "the words of a greyed run are no device's answer";
}

// The block that holds MassFlow answered well after the answer wait, every
// cycle: the journal tells once that the device answers late, with when the
// reply came as the link measured it and the answer time-out to raise, and
// once, counted, when it answers in time again; never a line per cycle.
TEST_F(PollFaultViewsTest, LateRepliesAreToldOnceWithHowLateTheyCame)
{
    answerTimeoutMs = 200;
    StartStillDevice();
    const std::string late = "Расходомер отвечает позже, чем программа ждет ответ";
    sim->InjectFaultAt(kMassFlowRegister, devsim::Fault::Delay(std::chrono::milliseconds(450)));
    ASSERT_TRUE(SpinUntil([&] { return Count(late) > 0; }, 60000)) << ::testing::PrintToString(Journal());
    // The late block is taken from the listen after its attempt: the cycles
    // go on answered.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string got = Main().LabelGot->Caption();
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelGot->Caption() != got; }, 60000));
    }
    const auto lines = Journal();
    const auto told = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& line) { return line.find(late) != std::string::npos; });
    ASSERT_NE(told, lines.end());
    EXPECT_EQ(Count(late), 1) << ::testing::PrintToString(lines);
    const std::string came = " (ответ пришёл через ";
    const std::size_t at = told->find(came);
    ASSERT_NE(at, std::string::npos) << *told;
    const int measuredMs = std::atoi(told->c_str() + at + came.size());
    EXPECT_GT(measuredMs, answerTimeoutMs) << *told;
    EXPECT_NE(told->find("таймаут ответа 200 мс)"), std::string::npos) << *told;

    sim->ClearFaults();
    ASSERT_TRUE(SpinWhileTimeFlies([&] { return Count("): " + late) == 1; })) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Count(late), 2) << "told when it started and when it ended";
}

// A device that answers every request 500 ms after it, against an answer
// wait of 50 ms: it is no silent device. Status panel 1 says that it answers
// later than the program waits and names the setting to raise; its tip tells
// what the journal tells, with the lateness measured. How much of it a late
// listen reads depends on the schedule (a reply now and then, under load):
// whatever is read, the lamp tells what the greyed values show, at every
// look, white while none of them is current.
TEST_F(PollFaultViewsTest, ADeviceThatAnswersTooLateIsShownAsLateNotSilent)
{
    answerTimeoutMs = 50;
    StartStillDevice();
    const std::string late = "Расходомер отвечает позже ожидания: увеличьте \"Таймаут ответа\"";
    sim->InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(500)), 1000000);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == late; }, 120000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    int looks = 0;
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string lost = Main().LabelLost->Caption();
        ASSERT_TRUE(SpinUntil([&] {
            ExpectLampAgreesWithTheValues("look " + std::to_string(++looks));
            return Main().LabelLost->Caption() != lost;
        }, 60000));
        EXPECT_NE(Main().StatusBar1->PanelText(1), "Нет ответа от расходомера");
    }
    EXPECT_EQ(Count("Нет ответа от расходомера"), 0) << ::testing::PrintToString(Journal());
    const std::string tip = Main().StatusBar1->findChildren<QLabel*>()[1]->toolTip().toStdString();
    EXPECT_NE(tip.find("таймаут ответа 50 мс)"), std::string::npos) << tip;
    const std::string shots = std::getenv("KANTRELO_SHOTS_DIR") ? std::getenv("KANTRELO_SHOTS_DIR") : "";
    if (!shots.empty())
        Main().grab().toImage().save(QString::fromStdString(shots + "/answers-late.png"));
}

// A device answering 1000 ms late against a 100 ms answer wait: the link
// reads a few blocks (the totalizers' assignments, the notice), none of the
// values on view. Those stay grey, and the lamp is white, not "partly read",
// at every look; panel 1 tells the late device.
TEST_F(PollFaultViewsTest, ALateDeviceWhoseShownValuesAreNotReadLeavesTheLampWhite)
{
    answerTimeoutMs = 100;
    StartStillDevice();
    const std::string late = "Расходомер отвечает позже ожидания: увеличьте \"Таймаут ответа\"";
    sim->InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(1000)), 1000000);
    int looks = 0;
    ASSERT_TRUE(SpinUntil([&] {
        ExpectLampAgreesWithTheValues("look " + std::to_string(++looks));
        return Main().StatusBar1->PanelText(1) == late;
    }, 120000)) << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string lost = Main().LabelLost->Caption();
        ASSERT_TRUE(SpinUntil([&] {
            ExpectLampAgreesWithTheValues("look " + std::to_string(++looks));
            return Main().LabelLost->Caption() != lost;
        }, 120000));
    }
    EXPECT_FALSE(Main().Indicators[0].value->isEnabled()) << "MassFlow's block is not read in time";
}

// A block that loses its answers on a device read late: the loss is told as
// a loss (its own journal line, panel 1 "partly", the yellow lamp), not
// hidden behind the late replies, which the journal tells too.
TEST_F(PollFaultViewsTest, ALossOnALateDeviceIsToldAsALoss)
{
    answerTimeoutMs = 100;
    StartStillDevice();
    sim->InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(300)), 1000000);
    sim->InjectFaultAt(kMassFlowRegister, devsim::Fault::Silence());
    const std::string lost = "MassFlow - " + GetModbusErrorText(MODBUS_NO_REPLY);
    ASSERT_TRUE(SpinUntil([&] { return Count(lost) > 0 && Main().StatusBar1->PanelText(1) == kPartlyText; }, 120000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    EXPECT_GE(Count("Расходомер отвечает позже, чем программа ждет ответ"), 1) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Count(lost), 1) << "told once, not once a cycle";
    EXPECT_FALSE(Main().Indicators[0].value->isEnabled());
    ExpectLampAgreesWithTheValues("partly");
}

// A noise tap starts to send 0xFF every 2 ms: no request can go out, and the
// cycle under way runs on in its listens. The values on view are not current
// once they are older than the poll interval plus the device's recent clean
// cycles plus a second: by then they are grey and the lamp white, together at
// every look, and panel 1 tells that the line does not fall quiet (or, until
// the link has heard it, that the cycle has not ended), never that the device
// answers late; the journal tells it once. The time is the program's own: the
// greying comes no later than its bound after the values were last current,
// give or take how late the program itself got round to looking. Once the
// line falls quiet, the device is read again; when it babbles again, the
// line is told again. The device answers at once throughout: whatever the
// noise did to its answers, it is never told as late.
TEST_F(PollFaultViewsTest, ABabblingLineIsToldAndItsValuesGreyed)
{
    answerTimeoutMs = 300; // far longer than a gap in the noise, even on a busy machine
    devsim::SimulatorOptions options;
    options.liveValues = false;
    sim = std::make_unique<devsim::DeviceSimulator>(options);
    sim->Start();
    BabblingLine line(sim->SlavePath());
    WriteSettings("[ComPort]\r\nAddress=1\r\nComNumber=" + line.Path() +
                  "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=" + std::to_string(answerTimeoutMs) +
                  "\r\n[Settings]\r\nSwitchOfflineWhenNoAnswer=0\r\n");
    Start();
    Connect();
    WindowRunState& run = Main().RunState();
    // Clean cycles first: the bound follows the device's own.
    const std::string got = Main().LabelGot->Caption();
    ASSERT_TRUE(SpinUntil([&] {
        return Main().Indicators[0].value->isEnabled() && Main().LabelGot->Caption() != got &&
               run.Link() == LinkState::Connected;
    }, 60000));
    // Every view the values went grey with, and whether a late device was
    // told since; kept apart from the test's frame, as the run state may
    // still tell its listeners while the window closes.
    struct Seen {
        std::vector<RunView> greyed;
        bool toldLate = false;
    };
    const auto seen = std::make_shared<Seen>();
    run.Listen([seen](const RunView& was, const RunView& now) {
        if (IsLinkStale(now.link) && !IsLinkStale(was.link))
            seen->greyed.push_back(now);
        seen->toldLate = seen->toldLate || now.link == LinkState::AnswersLate;
    });
    const std::string babble = "Линия связи не затихает: запросы не отправляются";
    line.Babble(true);
    int looks = 0;
    ASSERT_TRUE(SpinUntil([&] {
        ExpectLampAgreesWithTheValues("look " + std::to_string(++looks));
        return Main().StatusBar1->PanelText(1) == babble;
    }, 120000)) << Main().StatusBar1->PanelText(1) << ", the babble's longest gap " << line.LongestGap().count()
                << " us" << ::testing::PrintToString(Journal());
    for (const IndicatorField& field : Main().Indicators)
        EXPECT_FALSE(field.value->isEnabled());
    EXPECT_TRUE(LampWhite()) << LampStyle();
    EXPECT_EQ(Count(babble), 1) << ::testing::PrintToString(Journal());
    EXPECT_FALSE(seen->toldLate) << "the line, not the device, is told";

    // Grey by the bound: the interval, the device's recent clean cycles and a
    // second, from when the values were last current, on the run state's
    // clock, allowing the program's own lateness in looking.
    ASSERT_FALSE(seen->greyed.empty());
    const RunView& first = seen->greyed.front();
    EXPECT_TRUE(first.link == LinkState::Overdue ||
                (first.link == LinkState::Unsent && first.unsent == MODBUS_LINE_NOT_QUIET))
        << "greyed as " << static_cast<int>(first.link);
    ASSERT_TRUE(run.StaleSince());
    EXPECT_EQ(run.StaleBound(),
              std::chrono::milliseconds(Main().TimerPoll->Interval()) + run.UsualCycle() + WindowRunState::kStaleSlack);
    const auto greyAfter = *run.StaleSince() - run.LastCurrentAt();
    EXPECT_LE(greyAfter, run.StaleBound() + run.StaleLateness())
        << "grey " << std::chrono::duration_cast<std::chrono::milliseconds>(greyAfter).count() << " ms after, bound "
        << std::chrono::duration_cast<std::chrono::milliseconds>(run.StaleBound()).count() << " ms, looked "
        << std::chrono::duration_cast<std::chrono::milliseconds>(run.StaleLateness()).count() << " ms late";

    line.Babble(false);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 120000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    ASSERT_TRUE(SpinUntil([&] { return Main().Indicators[0].value->isEnabled(); }, 60000));
    ExpectLampAgreesWithTheValues("quiet again");

    // It babbles again: the line is told again, and the answers the noise
    // spoilt on their way in and out are never the device's lateness.
    line.Babble(true);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == babble; }, 120000))
        << Main().StatusBar1->PanelText(1) << ", the babble's longest gap " << line.LongestGap().count() << " us"
        << ::testing::PrintToString(Journal());
    line.Babble(false);
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 120000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    EXPECT_FALSE(seen->toldLate) << "the line, not the device, is told";
    for (const std::string& entry : Journal())
        EXPECT_EQ(entry.find("отвечает позже"), std::string::npos) << entry;
    Stop(); // before the line goes
}

// A device that answers every request 300 ms after it, against an answer
// wait of 100 ms, is read at its pace (each reply taken in the listen after
// its attempt), slower than the interval: status panel 1 says that it answers
// later than awaited, with the hint, its tip the journal's line with the
// latest figure; the values it gives stay current and the lamp keeps the
// device's colour.
TEST_F(PollFaultViewsTest, ADeviceReadAtItsLatePaceIsShownAsLateWithItsValuesCurrent)
{
    answerTimeoutMs = 100;
    StartStillDevice();
    const std::string late = "Расходомер отвечает позже ожидания: увеличьте \"Таймаут ответа\"";
    const std::string told = "Расходомер отвечает позже, чем программа ждет ответ";
    sim->InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(300)), 1000000);
    const auto readLate = [&] {
        return Main().StatusBar1->PanelText(1) == late && LampStyle() == Style(kColourGreen) &&
               Main().Indicators[0].value->isEnabled();
    };
    ASSERT_TRUE(SpinUntil(readLate, 120000))
        << Main().StatusBar1->PanelText(1) << " " << LampStyle() << ::testing::PrintToString(Journal());
    // Read, not lost: the answers keep coming.
    const std::string got = Main().LabelGot->Caption();
    ASSERT_TRUE(SpinUntil([&] { return Main().LabelGot->Caption() != got; }, 60000));
    const auto lines = Journal();
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.find(told) != std::string::npos; });
    ASSERT_NE(line, lines.end()) << ::testing::PrintToString(lines);
    // The tip tells what the journal's line tells but for the figure: the
    // line has the episode's first turnaround, the tip the latest, and the
    // two differ by a few ms, more on a busy machine. Both figures are the
    // device's own: 300 ms and the reply's time on the wire, not a queue of
    // earlier sends (twice as much or more).
    const auto takeFigure = [](std::string& text) {
        const std::string came = "через ";
        const std::size_t at = text.find(came);
        if (at == std::string::npos)
            return -1;
        const std::size_t from = at + came.size();
        const std::size_t digits = text.find_first_not_of("0123456789", from) - from;
        const int ms = digits == 0 ? -1 : std::stoi(text.substr(from, digits));
        text.replace(from, digits, "N");
        return ms;
    };
    std::string tip = Main().StatusBar1->findChildren<QLabel*>()[1]->toolTip().toStdString();
    std::string journalled = *line;
    const int tipMs = takeFigure(tip), lineMs = takeFigure(journalled);
    EXPECT_NE(journalled.find(tip), std::string::npos) << "the tip tells the journal's line: " << tip << "\n" << *line;
    EXPECT_NE(tip.find("таймаут ответа 100 мс)"), std::string::npos) << tip;
    for (const int ms : {tipMs, lineMs}) {
        EXPECT_GE(ms, 300) << tip << "\n" << *line;
        EXPECT_LT(ms, 600) << tip << "\n" << *line;
    }
    EXPECT_EQ(Count(kPartlyText), 0) << ::testing::PrintToString(lines);
    EXPECT_EQ(Count("Не все данные получены."), 0) << "told as late, not as partly answered";
    EXPECT_EQ(Count("Программа не успела выполнить цикл"), 0) << "slower than the interval by the device's lateness";
}

// A device that refuses every read (exception 2) and ignores function 4
// loses one frame: its refusals of the attempts after it may answer the lost
// one, and only the quiet its ignored probes leave proves the line again.
// It answers all along, so neither panel 1 nor the journal ever calls it
// silent: they tell its refusals.
TEST_F(PollFaultViewsTest, ADeviceThatRefusesEveryReadIsNeverToldSilentAfterALoss)
{
    answerTimeoutMs = 200;
    StartStillDevice();
    const auto silent = std::make_shared<int>(0);
    Main().RunState().Listen([silent](const RunView&, const RunView& now) {
        *silent += now.link == LinkState::Silent ? 1 : 0;
    });
    sim->InjectFaultForFunction(4, devsim::Fault::Silence());
    sim->InjectFaultForFunction(3, devsim::Fault::Exception(2));
    sim->InjectFault(devsim::Fault::Silence(), 1);
    const std::string brief = "Ответы расходомера не приняты: исключение Modbus 0x02";
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == brief; }, 60000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string lost = Main().LabelLost->Caption();
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelLost->Caption() != lost; }, 60000));
    }
    EXPECT_EQ(Main().StatusBar1->PanelText(1), brief);
    EXPECT_EQ(*silent, 0) << "panel 1 told the device silent";
    EXPECT_EQ(Count("Нет ответа от расходомера"), 0) << ::testing::PrintToString(Journal());
    EXPECT_EQ(Count("Ответы расходомера не приняты: " + GetModbusErrorText(2)), 1) << ::testing::PrintToString(Journal());
    sim->ClearFaults();
    ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 60000))
        << Main().StatusBar1->PanelText(1) << ::testing::PrintToString(Journal());
}

// Whatever switches the poll timer on while the run state holds the poll (a
// tool that put its timers back as it found them), the poll does not run:
// the first tick switches the timer off, and the poll goes on once released.
TEST_F(PollFaultViewsTest, APollTimerSwitchedOnWhileThePollIsHeldGoesOff)
{
    StartStillDevice();
    WindowRunState& run = Main().RunState();
    ASSERT_TRUE(run.PollRuns());
    PollHold hold = run.HoldPoll();
    EXPECT_FALSE(Main().TimerPoll->Enabled());
    Main().TimerPoll->SetEnabled(true);
    EXPECT_TRUE(SpinUntil([&] { return !Main().TimerPoll->Enabled(); }, 30000));
    hold.Release();
    EXPECT_TRUE(Main().TimerPoll->Enabled());
}

} // namespace

