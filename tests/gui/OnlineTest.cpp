#include <gtest/gtest.h>

#include "gui/OnlineFixture.h"
#include "app/ConnectingForm.h"
#include "comm/ModbusMaster.h"
#include "lib/Journal.h"
#include "pages/ChartsPage.h"
#include "pages/LiveDataPage.h"
#include "platform/Codepage.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/StringGrid.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <optional>

namespace {

TEST_F(OnlineTest, ConnectJournalsTheIdentificationThenAPageClickFillsTheMainVariables)
{
    StartDevice();
    Start();
    Connect();
    EXPECT_EQ(Mode(), WorkMode::Online);
    EXPECT_TRUE(Main().MenuOnline->Checked());
    EXPECT_TRUE(Shown().empty());
    // The versions come from the check, the map mode after it, the connected
    // state with the first handled poll cycle.
    const int pm = JournalIndex("Версия ПО МП: ");
    const int mm = JournalIndex("Версия ПО ИМ: ");
    const int map = JournalIndex("Расходомер в режиме карты Modbus 'Таврин'");
    const int connected = JournalIndex("Расходомер подключен");
    ASSERT_GE(pm, 0);
    EXPECT_LT(pm, mm);
    EXPECT_LT(mm, map);
    EXPECT_LT(map, connected);
    EXPECT_FALSE(Journalled("Нет ответа"));
    EXPECT_FALSE(Main().isHidden());

    sim->SetLiveValues(false);
    sim->SetFloat("MassFlow", 12.5f);
    ClickPage(6);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == 6; }));
    EXPECT_NE(Caption("LabelMassFlow").find("12"), std::string::npos) << Caption("LabelMassFlow");
    EXPECT_FALSE(Main().ButtonSave->Enabled());

    // Live values move; two poll cycles later the label shows the new value.
    Main().TimerPoll->SetInterval(100);
    sim->SetFloat("MassFlow", 47.25f);
    ASSERT_TRUE(SpinUntil([&] { return Caption("LabelMassFlow").find("47") != std::string::npos; }));
    EXPECT_FALSE(Main().ButtonSave->Enabled());
    EXPECT_EQ(Main().LabelLost->Caption(), "0");
    EXPECT_NE(Main().LabelGot->Caption(), "0");
}

// A page is shown as soon as its read ends, not at the operation timer's next
// tick: with the ticks ten minutes apart it still comes at once.
TEST_F(OnlineTest, APageReadIsShownWhenItEndsNotAtTheOperationTimersNextTick)
{
    StartDevice();
    Start();
    Connect();
    Main().TimerOp->SetInterval(600000);
    for (int page : {6, 1}) {
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
        EXPECT_FALSE(Main().TimerOp->Enabled());
    }
}

TEST_F(OnlineTest, GoingOfflineAndClosingJournalPortTextFiveThenShutdownInOrder)
{
    StartDevice();
    Start();
    Connect();
    Main().close();
    ExpectClosingJournalOrder();
}

TEST_F(OnlineTest, OutputNodesShowThePageOfTheDeviceMode)
{
    StartDevice();
    Start();
    Connect();
    struct Case {
        const char* param;
        std::uint32_t mode;
        int node, page;
    };
    const Case cases[] = {
        {"PFS1_Mode", 1, 17, 17}, {"PFS1_Mode", 3, 17, 19}, {"PFS1_Mode", 0, 17, 0},
        {"FS2_Mode", 2, 21, 22},  {"FS2_Mode", 1, 21, 21},
        {"PFS1_Mode", 7, 17, 17}, // past the output's pages: its own page, and journalled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " = " + std::to_string(c.mode));
        sim->SetValue(c.param, c.mode);
        Main().PageControl1->SetActivePageIndex(3); // somewhere else first
        ClickPage(c.node);
        EXPECT_TRUE(SpinUntil([&] { return ActivePage() == c.page; })) << ActivePage() << " " << Journal().back();
    }
    EXPECT_TRUE(Journalled("PFS1_Mode = 7"));
}

// The start page asks to connect only off line: on line it stands for the
// start node and for an output that is not used, where the hint is wrong.
TEST_F(OnlineTest, TheStartPageAsksToConnectOnlyOffLine)
{
    StartDevice();
    Start();
    TLabel* hint = Main().LabelBlank;
    EXPECT_TRUE(hint->Visible());
    Connect();
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == 0; }));
    EXPECT_FALSE(hint->Visible());
    sim->SetValue("PFS1_Mode", 0); // "Не используется"
    Main().PageControl1->SetActivePageIndex(3);
    ClickPage(17);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == 0; }));
    EXPECT_FALSE(hint->Visible());
    Main().MenuOffline->Click();
    EXPECT_EQ(Mode(), WorkMode::Offline);
    EXPECT_TRUE(hint->Visible());
}

TEST_F(OnlineTest, OfflineAClickOnAnOutputOffersToConnectAndReadsNothing)
{
    StartDevice();
    Start();
    const TTreeNode* shown = Main().TreeView1->Selected();
    ScriptedDialogs().QueueAnswer(IDNO);
    ClickPage(17);
    const auto asked = Shown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Страница недоступна в режиме 'Оффлайн'.\nЖелаете подключить расходомер?");
    EXPECT_EQ(Main().TreeView1->Selected(), shown);
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_EQ(sim->Counters().frames, 0u);
}

TEST_F(OnlineTest, OfflineYesConnectsAndOpensTheClickedPageOnce)
{
    StartDevice();
    Start();
    ScriptedDialogs().QueueAnswer(IDYES);
    ClickPage(6);
    EXPECT_EQ(Mode(), WorkMode::Online);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == 6; }));
}

TEST_F(OnlineTest, SilentDeviceKeepsPollingUnlessTheSwitchSaysGoOffline)
{
    for (bool switchOn : {false, true}) {
        SCOPED_TRACE(switchOn ? "switch on" : "switch off");
        extraSettings = std::string("[Settings]\r\nSwitchOfflineWhenNoAnswer=") + (switchOn ? "1" : "0") + "\r\n";
        // Silence is the subject: each silent attempt costs the time-out and
        // the quiet after it.
        answerTimeoutMs = 150;
        StartDevice();
        Start();
        Connect();
        sim->InjectFault(devsim::Fault::Silence(), 100000);
        ASSERT_TRUE(SpinUntil([&] { return Journalled("Нет ответа от расходомера"); }, 120000));
        if (switchOn) {
            EXPECT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Offline; }));
            EXPECT_FALSE(Main().TimerPoll->Enabled());
            EXPECT_EQ(Main().StatusBar1->PanelText(1), "Расходомер/файл отключен");
        } else {
            // Still on line: the next cycles keep asking.
            const auto before = sim->Counters().frames;
            EXPECT_TRUE(SpinUntil([&] { return sim->Counters().frames > before + 3; }, 120000));
            EXPECT_EQ(Mode(), WorkMode::Online);
            EXPECT_TRUE(Main().TimerPoll->Enabled());
        }
        Stop();
        sim->Stop();
        Shown();
    }
}

// With the switch off, a silent device is told where the user looks: the
// status panel, greyed indicator and page values and a white status lamp. Rows
// and points are measurements: none is added of the last values meanwhile, and
// the journal tells the silence once, then once with its count when the device
// answers again, which restores everything.
TEST_F(OnlineTest, ASilentDeviceIsShownAsSuchUntilItAnswersAgain)
{
    extraSettings = "[Settings]\r\nSwitchOfflineWhenNoAnswer=0\r\n";
    // Silence is the subject: each silent attempt costs the time-out and the
    // quiet after it, and a whole silent cycle must fit the poll's own budget.
    answerTimeoutMs = 200;
    StartDevice();
    Start();
    Connect();
    LiveDataPage* live = &Main().Features().Live();
    ChartsPage* charts = &Main().Features().Charts();
    live->EnsureBuilt();
    charts->EnsureBuilt();
    live->CheckBoxPollLive->SetChecked(true);
    charts->CheckBoxPollCharts->SetChecked(true);
    Main().PageControl1->SetActivePage(Main().Sheet("LiveData"));
    const char* dir = std::getenv("KANTRELO_SHOTS_DIR");
    TLabel* value = Main().Indicators[0].value;
    const auto greyText = [&] {
        const QPalette palette = Main().PageControl1->palette();
        return palette.color(QPalette::Active, QPalette::Text) == palette.color(QPalette::Disabled, QPalette::Text);
    };
    const auto lampWhite = [&] { return Main().ShapeErrorI->styleSheet().contains("white"); };
    auto expectShown = [&](const std::string& panel, bool current, const char* shot) {
        ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == panel; }, 60000)) << shot;
        EXPECT_EQ(value->isEnabled(), current) << shot;
        EXPECT_EQ(Main().Indicators[0].unit->isEnabled(), current) << shot;
        EXPECT_EQ(greyText(), !current) << shot;
        EXPECT_EQ(lampWhite(), !current) << shot;
        EXPECT_EQ(Mode(), WorkMode::Online) << shot;
        if (dir)
            Main().grab().toImage().save(QString::fromUtf8(dir) + "/" + shot);
    };
    const auto rows = [&] { return live->GridLive->RowCount(); };
    const auto points = [&] { return charts->TrendCharts[0]->Series(0)->Count(); };
    ASSERT_TRUE(SpinUntil([&] { return value->Caption() != "- - - - - - -" && rows() >= 3 && points() >= 3; }));
    expectShown("Расходомер подключен", true, "link-live.png");

    sim->InjectFault(devsim::Fault::Silence(), 100000);
    expectShown("Нет ответа от расходомера", false, "link-lost.png");
    const int silentFrom = static_cast<int>(Journal().size()) - 1;
    const int rowsThen = rows();
    const int pointsThen = points();
    // Later silent cycles, and the completion of the silent one, keep it so.
    for (int cycle = 0; cycle < 2; ++cycle) {
        const std::string lost = Main().LabelLost->Caption();
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelLost->Caption() != lost; }, 120000));
    }
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Нет ответа от расходомера");
    EXPECT_FALSE(value->isEnabled());
    EXPECT_EQ(rows(), rowsThen) << "no row of the last values";
    EXPECT_EQ(points(), pointsThen) << "no point of the last values";
    // Each cause of the silence is journalled once, not once a cycle or request.
    std::vector<std::string> silent = Journal();
    silent.erase(silent.begin(), silent.begin() + silentFrom);
    for (std::string& line : silent)
        line = line.substr(line.find("] ") + 2); // without the time
    for (const std::string& line : silent)
        EXPECT_EQ(std::count(silent.begin(), silent.end(), line), 1) << line;
    EXPECT_EQ(std::count_if(silent.begin(), silent.end(),
                            [](const std::string& l) { return l.find("Нет ответа от расходомера") != std::string::npos; }),
              1);

    sim->ClearFaults();
    expectShown("Расходомер подключен", true, "link-back.png");
    // Over once it stayed away a minute.
    EXPECT_TRUE(SpinWhileTimeFlies([&] { return Journalled("): Нет ответа от расходомера"); }));
    const std::vector<std::string> after = Journal();
    EXPECT_EQ(std::count_if(after.begin() + silentFrom, after.end(),
                            [](const std::string& line) {
                                return line.find("Прекратилось (повторов: ") != std::string::npos &&
                                       line.find("): Нет ответа от расходомера") != std::string::npos;
                            }),
              1)
        << ::testing::PrintToString(std::vector<std::string>(after.begin() + silentFrom, after.end()));
    EXPECT_TRUE(SpinUntil([&] { return rows() > rowsThen && points() > pointsThen; }));
}

// Each refusal of the identification ends off line on the blank page, with
// its own journal lines and boxes.
TEST_F(OnlineTest, IdentificationFailuresEndOffline)
{
    struct Case {
        const char* what;
        std::function<void(devsim::DeviceSimulator&)> spoil;
        std::vector<const char*> journal;
        const char* box; // start of the one box shown; null for none
    };
    const Case cases[] = {
        {"silent", [](devsim::DeviceSimulator& s) { s.InjectFault(devsim::Fault::Silence(), 100000); },
         {"Не удалось прочитать режим карты Modbus!",
          "Не удалось получить аппаратную версию устройства! Дальнейшая работа невозможна."},
         nullptr},
        {"processor module", [](devsim::DeviceSimulator& s) { s.SetValue("HardWareVersion", 99); },
         {}, "Версия ПО МП подключенного устройства несовместима"},
        {"interface board", [](devsim::DeviceSimulator& s) { s.SetValue("InterfaceBoardId", 4242); },
         {}, "Версия интерфейсной платы несовместима"},
        {"MMI map refused", [](devsim::DeviceSimulator& s) { s.SetValue("ModbusMapMode", 1); },
         {"Расходомер в режиме карты Modbus 'MMI'. Дальнейшая работа"}, "Расходомер в режиме карты Modbus 'MMI'.\nПереключить"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartDevice();
        c.spoil(*sim);
        Start();
        if (std::string(c.what) == "MMI map refused")
            ScriptedDialogs().QueueAnswer(IDCANCEL);
        Main().MenuOnline->Click();
        EXPECT_EQ(Mode(), WorkMode::Offline);
        EXPECT_TRUE(Main().MenuOffline->Checked());
        EXPECT_EQ(ActivePage(), 0);
        EXPECT_FALSE(Main().TimerPoll->Enabled());
        EXPECT_FALSE(Journalled("Расходомер подключен"));
        for (const char* line : c.journal)
            EXPECT_TRUE(Journalled(line)) << line;
        const auto shown = Shown();
        if (c.box) {
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown[0].text.rfind(c.box, 0), 0u) << shown[0].text;
        } else {
            EXPECT_TRUE(shown.empty());
        }
        if (std::string(c.what) == "interface board") {
            EXPECT_NE(shown[0].text.find("4242"), std::string::npos);
        }
        if (std::string(c.what) == "MMI map refused") {
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[1].text, "Расходомер в режиме карты Modbus 'MMI'. Дальнейшая работа без переключения в "
                                     "режим 'Таврин' невозможна.");
        }
        Stop();
        sim->Stop();
    }
}

TEST_F(OnlineTest, MmiMapSwitchedByTheUserAndOddByteOrderStillConnect)
{
    StartDevice();
    sim->SetValue("ModbusMapMode", 1);
    sim->SetValue("FloatByteOrder", 4);
    Start();
    ScriptedDialogs().QueueAnswer(IDOK);
    Connect();
    EXPECT_EQ(sim->GetValue("ModbusMapMode"), 0u);
    EXPECT_TRUE(Journalled("Запись режима карты Modbus 'Таврин'"));
    const int unknown = JournalIndex("Неизвестный порядок байтов Float!");
    ASSERT_GE(unknown, 0);
    EXPECT_LT(unknown, JournalIndex("Порядок байт вещественных параметров выбран по умолчанию: 1-0-3-2"));
    EXPECT_EQ(Main().Master()->GetFloatByteOrder(), 1);
}

TEST_F(OnlineTest, ValueFormatFromTheSettingsShowsAfterConnecting)
{
    extraSettings = "[ValueFormat]\r\nMassFlow=0.00\r\nNoSuchParam=0.0\r\n";
    StartDevice();
    sim->SetLiveValues(false);
    sim->SetFloat("MassFlow", 3.14159f);
    Start();
    Connect();
    ClickPage(6);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == 6; }));
    const std::string shown = Caption("LabelMassFlow");
    EXPECT_TRUE(shown == "3,14" || shown == "3.14") << shown;
}

// The switch rebinds the pages; the user's formats stay, and the exchange
// counters start again as on a connect.
TEST_F(OnlineTest, LanguageSwitchOnLineKeepsTheValueFormatsAndRestartsTheCounters)
{
    CopyLanguageModule();
    extraSettings = "[ValueFormat]\r\nMassFlow=0.00\r\n";
    StartDevice();
    sim->SetLiveValues(false);
    sim->SetFloat("MassFlow", 3.14159f);
    Start();
    Connect();
    const auto shows = [&](const char* comma, const char* point) {
        ClickPage(6);
        return SpinUntil([&] {
            return ActivePage() == 6 && (Caption("LabelMassFlow") == comma || Caption("LabelMassFlow") == point);
        });
    };
    ASSERT_TRUE(shows("3,14", "3.14")) << Caption("LabelMassFlow");

    // No poll cycle may run between the switch and the look at the counters.
    PollHold hold = Main().RunState().HoldPoll();
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->PollPlan) && !objects->PollPlan.busy.load(); }));
    ASSERT_GT(Main().ComThread()->Counters().goodAnswers.load(), 0u);
    const auto journalled = [&](const std::string& line) {
        const std::string text = DecodeFileText(ReadBytes(::Journal().FileName()));
        std::size_t n = 0;
        for (std::size_t at = text.find(line + "\r\n"); at != std::string::npos; at = text.find(line + "\r\n", at + 1))
            ++n;
        return n;
    };
    const std::size_t connected = journalled("Расходомер подключен");
    ASSERT_GT(connected, 0u);
    Main().MenuEnglish->Click();
    EXPECT_EQ(Main().ComThread()->Counters().goodAnswers.load(), 0u);
    EXPECT_EQ(Main().ComThread()->Counters().failedRequests.load(), 0u);
    EXPECT_EQ(Main().StatusBar1->PanelText(1), LoadStr(6));
    // No reconnect behind the switch: the journal tells none.
    EXPECT_EQ(journalled(LoadStr(6)), 0u);
    Main().MenuRussian->Click();
    EXPECT_EQ(journalled("Расходомер подключен"), connected);
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "Расходомер подключен");
    hold.Release();
    EXPECT_TRUE(Main().TimerPoll->Enabled());

    sim->SetFloat("MassFlow", 2.71828f);
    EXPECT_TRUE(shows("2,72", "2.72")) << Caption("LabelMassFlow");
}

// A node opened with the keyboard brings no click of its own: the next click
// in the tree is the user's next choice and opens its page.
TEST_F(OnlineTest, AClickAfterAKeyboardExpandOpensItsPage)
{
    StartDevice();
    Start();
    Connect();
    TTreeView* tree = Main().TreeView1;
    const auto nodeOf = [&](int page) {
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Data == page)
                return tree->Item(i);
        return static_cast<TTreeNode*>(nullptr);
    };
    TTreeNode* display = nodeOf(7);
    TTreeNode* mainVariables = nodeOf(6);
    ASSERT_TRUE(display && mainVariables && display->Count() > 0);
    display->SetExpanded(false);
    tree->SetSelected(display);
    tree->setFocus();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(tree, &right);
    ASSERT_TRUE(display->Expanded());

    LeftClickAt(tree->viewport(), tree->visualItemRect(mainVariables).center());
    EXPECT_EQ(tree->Selected(), mainVariables);
    EXPECT_TRUE(SpinUntil([&] { return ActivePage() == 6; }));
}

// The keyboard chooses a page as the mouse does: the arrows only move the
// highlight, Enter or Space opens the highlighted node's page.
TEST_F(OnlineTest, EnterOrSpaceOpensThePageTheArrowsReached)
{
    StartDevice();
    Start();
    Connect();
    TTreeView* tree = Main().TreeView1;
    tree->SetSelected(tree->GetFirstNode());
    tree->setFocus();
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tree, &event);
        QApplication::processEvents();
    };
    for (const Qt::Key choose : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(choose == Qt::Key_Return ? "Enter" : "Space");
        const int before = ActivePage();
        press(Qt::Key_Down);
        const TTreeNode* reached = tree->Selected();
        ASSERT_NE(reached, nullptr);
        const int page = Main().FindPageIndex(reached->AbsoluteIndex());
        ASSERT_NE(page, before);
        EXPECT_EQ(ActivePage(), before) << "an arrow key only moves";
        press(choose);
        EXPECT_TRUE(SpinUntil([&] { return ActivePage() == page; })) << page;
    }
}

TEST_F(OnlineTest, ConnectingAgainWhileOnlineLeavesTheFirstConnectionCleanly)
{
    StartDevice();
    Start();
    Connect();
    Main().MenuOnline->Click();
    EXPECT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Online && Main().TimerPoll->Enabled(); }));
    EXPECT_GE(JournalIndex("Закрыт порт"), 0);
}
} // namespace

namespace {
// The window on line, as a person sees it: the main variables and the device
// information page read from the simulator. With KANTRELO_SHOTS_DIR set the
// pictures are kept there.
TEST_F(OnlineTest, WindowOnLineShowsReadPagesWithTheExchangeCounts)
{
    StartDevice();
    Start();
    Connect();
    const char* dir = std::getenv("KANTRELO_SHOTS_DIR");
    for (int page : {6, 1}) {
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
        ASSERT_TRUE(SpinUntil([&] { return Main().LabelGot->Caption() != "0"; }));
        QApplication::processEvents();
        const QImage shot = Main().grab().toImage();
        ASSERT_FALSE(shot.isNull());
        if (dir)
            shot.save(QString::fromUtf8(dir) + "/online-page-" + QString::number(page) + ".png");
    }
    EXPECT_LE(Main().minimumSizeHint().width(), 1280);
    EXPECT_LE(Main().minimumSizeHint().height(), 760);
    EXPECT_TRUE(Main().GroupBoxExchange->isVisible());
}
} // namespace

namespace {
// A device that answers nothing, with "Таймаут ответа" at the top of its range
// (65535 ms): "Отмена" in the connecting window (Escape presses it), pressed
// while the identification waits for the device, ends the connect at once,
// not after the answer time-out: the window closes, the program is off line
// with the port closed and journalled, the given-up read is told as no
// failure of the device, and the window connects again once asked.
TEST_F(OnlineTest, CancelInTheConnectingWindowEndsTheConnectAtAnyAnswerTimeOut)
{
    answerTimeoutMs = 65535;
    StartDevice();
    sim->InjectFault(devsim::Fault::Silence(), 1000000);
    Start();
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> pressed;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        // Once the device was asked, its answer is awaited.
        if (pressed || !FormConnecting->isVisible() || sim->Requests().empty())
            return;
        pressed = Clock::now();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(FormConnecting, &escape);
    });
    press.start();
    Main().MenuOnline->Click();
    const Clock::time_point back = Clock::now();
    press.stop();
    ASSERT_TRUE(pressed.has_value()) << "the connecting window was never up while the device was asked";
    EXPECT_LT(back - *pressed, std::chrono::milliseconds(answerTimeoutMs)) << "the cancel waited out the answer";
    EXPECT_FALSE(FormConnecting->isVisible());
    EXPECT_EQ(Mode(), WorkMode::Offline);
    EXPECT_FALSE(Main().MenuOnline->Checked());
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());
    EXPECT_TRUE(Journalled("Закрыт порт " + sim->SlavePath())) << ::testing::PrintToString(Journal());
    EXPECT_FALSE(Journalled("Не удалось")) << ::testing::PrintToString(Journal());
    EXPECT_TRUE(Shown().empty());

    sim->ClearFaults();
    Connect();
    EXPECT_EQ(Mode(), WorkMode::Online);
}
} // namespace

namespace {
// A request no frame can carry ends the worker for good (as any exception in
// it would); nothing of the window may wait for a plan after that.
void BreakWorker(TForm1& form)
{
    CommunicationPlan* plan = &Program().OperationPlan;
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(plan) && !plan->busy.load(); }));
    ResetPlan(plan);
    plan->requestCount = 1;
    plan->command[0] = CMD_READ_REGISTERS;
    plan->count[0] = 126;
    StartPlan(plan);
    ASSERT_TRUE(SpinUntil([&] { return form.ComThread()->HasFailed(); }));
}

TEST_F(OnlineTest, AfterAWorkerFailureClosingStillEndsInJournalOrder)
{
    StartDevice();
    Start();
    Connect();
    BreakWorker(Main());
    Main().close();
    ExpectClosingJournalOrder();
    EXPECT_FALSE(Program().ActiveComSetup.IsOpen());
}

TEST_F(OnlineTest, AnExceptionWhileGoingOnLineEndsOffLineThenIsShown)
{
    StartDevice();
    Start();
    Connect();
    BreakWorker(Main());
    Shown();
    Main().MenuOnline->Click();
    EXPECT_EQ(Mode(), WorkMode::Offline);
    EXPECT_FALSE(Program().ActiveComSetup.IsOpen());
    EXPECT_FALSE(FormConnecting->isVisible());
    const auto shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().text.find("Поток связи неожиданно прекратил работу"), std::string::npos)
        << shown.back().text;
}
} // namespace

namespace {
// A feature page as the later pages plug in: its poll check boxes and a
// refresher of its own mask bit.
class ProbePage : public IFeaturePage {
public:
    ProbePage(int& refreshed, std::vector<std::string> pollList) : refreshed_(refreshed), poll_(std::move(pollList)) {}
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override
    {
        refreshers.Set(LiveData, [this](CommunicationPlan& plan) {
            if (plan.requestMask & LiveData)
                ++refreshed_;
        });
        host.OfferPollSwitch(PollSource::LiveData, [] { return true; });
        host.OfferPollSwitch(PollSource::PollList, [this] { return !poll_.empty(); });
        host.OfferPollParams([this] { return ActivePollParams(); });
    }
    virtual std::vector<std::string> ActivePollParams() const { return poll_; }

private:
    int& refreshed_;
    std::vector<std::string> poll_;
};

void Plug(TForm1& form, IFeaturePage& page) { page.Attach(form, form.Features().Refreshers()); }

TEST_F(OnlineTest, AFeaturePageRefresherRunsAfterEveryLivePollCycle)
{
    StartDevice();
    Start();
    int refreshed = 0;
    ProbePage probe(refreshed, {});
    const auto windowFirst = qScopeGuard([this] { Stop(); }); // it calls the probe until it closes
    Plug(Main(), probe);
    Connect();
    Main().TimerPoll->SetInterval(100);
    EXPECT_TRUE(SpinUntil([&] { return refreshed >= 3; }));
    EXPECT_EQ(Main().LabelLost->Caption(), "0");
}

// A poll list longer than one plan can carry: every register of the map.
class OverfullProbePage : public ProbePage {
public:
    OverfullProbePage(int& refreshed, const bool& overfull) : ProbePage(refreshed, {"DevAddr"}), overfull_(overfull) {}
    std::vector<std::string> ActivePollParams() const override
    {
        if (!overfull_)
            return ProbePage::ActivePollParams();
        std::vector<std::string> names;
        const TParametersDescription& pm = Program().PmParamsDescription;
        for (const tParam& param : pm)
            if (param.type != PM_TYPE_SECTION)
                names.push_back(param.name);
        return names;
    }

private:
    const bool& overfull_;
};

// Polling that stops is told, once, in the journal and in a box; the window
// stays on line for page reads, and the next connect polls again.
TEST_F(OnlineTest, APollCycleThatCannotBeBuiltIsToldOnceAndTheNextConnectPollsAgain)
{
    StartDevice();
    Start();
    int refreshed = 0;
    bool overfull = true;
    OverfullProbePage probe(refreshed, overfull);
    const auto windowFirst = qScopeGuard([this] { Stop(); }); // it calls the probe until it closes
    Plug(Main(), probe);
    Connect();
    EXPECT_EQ(Mode(), WorkMode::Online);
    EXPECT_FALSE(Main().TimerPoll->Enabled());
    EXPECT_FALSE(FormConnecting->isVisible());
    SpinUntil([] { return false; }, 500);
    const auto lines = Journal();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("plan is full") != std::string::npos; }),
              1);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("plan is full"), std::string::npos) << shown[0].text;
    // A page still reads.
    ClickPage(6);
    EXPECT_TRUE(SpinUntil([&] { return ActivePage() == 6; }));

    overfull = false;
    Main().MenuOnline->Click();
    EXPECT_TRUE(SpinUntil([&] { return Main().TimerPoll->Enabled() && refreshed >= 2; }));
    EXPECT_TRUE(Shown().empty());
}
} // namespace
