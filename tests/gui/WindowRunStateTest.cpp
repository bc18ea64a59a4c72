// The window's run state on its own: which values count as current, how a
// judged cycle moves the link, how the poll's repeated faults are told once
// and counted (also when they flap), the one change notification, the holds
// on the poll and the operation beside it, and the page waiting for a read
// against the one waiting for the plan.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/LateReplyMeasure.h"
#include "app/PollFaultTexts.h"
#include "app/WindowRunState.h"
#include "comm/ModbusMaster.h"
#include "platform/StringTable.h"

namespace {

using Results = std::vector<ModbusResult>;
const Results kAnswered = {MODBUS_OK, MODBUS_OK, MODBUS_OK};
const Results kSilent = {MODBUS_NO_REPLY, MODBUS_NO_REPLY, MODBUS_NO_REPLY};
const Results kPartly = {MODBUS_OK, MODBUS_REPLY_TOO_LONG, MODBUS_OK};
const Results kRefused = {MODBUS_REPLY_TOO_LONG, MODBUS_REPLY_TOO_LONG, MODBUS_BAD_CRC};
const Results kLost = {MODBUS_PORT_LOST, MODBUS_PORT_LOST, MODBUS_PORT_LOST};

// A run state on line with its poll running, on a clock the test moves.
struct OnLine {
    OnLine()
    {
        run.SetClock([this] { return now; });
        run.GoneOnline();
        run.FirstCycleBuilt();
    }
    PollVerdict Judge(const Results& results, std::chrono::seconds later = std::chrono::seconds{1})
    {
        now += later;
        return run.JudgePollCycle(results);
    }
    WindowRunState run;
    WindowRunState::Time now{};
};

TEST(WindowRunState, ASilenceIsToldOnceCountedAndEndedByAnswersOrGoingOffLine)
{
    OnLine on;
    WindowRunState& run = on.run;
    EXPECT_TRUE(run.ValuesCurrent());
    const std::uint32_t firstSpell = run.CurrentSpell();

    EXPECT_TRUE(on.Judge(kSilent).silenceStarted) << "the first silent cycle is news";
    EXPECT_TRUE(run.TakeUnansweredCycle());
    EXPECT_FALSE(run.TakeUnansweredCycle()) << "taken once";
    EXPECT_FALSE(on.Judge(kSilent).silenceStarted);
    EXPECT_TRUE(on.Judge(kSilent).unanswered);
    EXPECT_EQ(run.Link(), LinkState::Silent);
    EXPECT_FALSE(run.ValuesCurrent());
    EXPECT_TRUE(run.LinkDown());

    const PollVerdict back = on.Judge(kAnswered);
    EXPECT_FALSE(back.ended.silentCycles) << "over only once it stays away";
    EXPECT_FALSE(back.unanswered);
    EXPECT_TRUE(run.ValuesCurrent());
    EXPECT_NE(run.CurrentSpell(), firstSpell) << "a trend breaks its line over the silence";
    EXPECT_FALSE(on.Judge(kAnswered, std::chrono::seconds{59}).ended.silentCycles);
    EXPECT_EQ(on.Judge(kAnswered).ended.silentCycles, 3u) << "a minute without it";
    EXPECT_FALSE(on.Judge(kAnswered, std::chrono::seconds{100}).ended.silentCycles) << "told once";

    // Off line ends a silence too, with its count, at once.
    on.Judge(kSilent);
    on.Judge(kSilent);
    EXPECT_EQ(run.WentOffline().silentCycles, 2u);
    EXPECT_EQ(run.Link(), LinkState::OffLine);
    EXPECT_FALSE(run.TakeUnansweredCycle()) << "nothing of the last session waits";
}

TEST(WindowRunState, ALostPortIsToldByTheLinkNotAsASilence)
{
    WindowRunState run;
    run.GoneOnline();
    EXPECT_FALSE(run.JudgePollCycle(kLost).silenceStarted);
    EXPECT_EQ(run.Link(), LinkState::Lost);
    EXPECT_FALSE(run.ValuesCurrent());
    EXPECT_FALSE(run.WentOffline().silentCycles);

    // A silence that turns into a lost port still ends with its count.
    run.GoneOnline();
    EXPECT_TRUE(run.JudgePollCycle(kSilent).silenceStarted);
    EXPECT_FALSE(run.JudgePollCycle(kLost).silenceStarted);
    EXPECT_EQ(run.WentOffline().silentCycles, 2u);
}

// A device that sends bytes is not silent: its replies are told as refused,
// with the code of the first, also where other requests got nothing; only a
// cycle in which nothing answered is a silence. A request that was not sent (held back,
// or never reached) is neither answered nor refused: a cycle that sent
// nothing says why; a device heard after the answer wait answers late.
TEST(WindowRunState, RepliesThatArriveButAreRefusedAreNoSilence)
{
    struct Case {
        const char* what;
        Results results;
        LinkState link;
        bool silence, refusal;
        ModbusResult told;
        bool lateHeard = false;
        ModbusResult spoiltProbeReply = MODBUS_OK;
    };
    const Case cases[] = {
        {"one byte too many", kRefused, LinkState::Refused, false, true, MODBUS_REPLY_TOO_LONG},
        {"a device exception", {2, 2}, LinkState::Refused, false, true, 2},
        {"refused, the rest never reached", {MODBUS_BAD_CRC, MODBUS_NOT_PERFORMED}, LinkState::Refused, false, true,
         MODBUS_BAD_CRC},
        {"out of step", {MODBUS_OUT_OF_STEP, MODBUS_LINE_NOT_QUIET}, LinkState::AnswersLate, false, false, MODBUS_OK},
        {"late and no reply", {MODBUS_NO_REPLY, MODBUS_OUT_OF_STEP}, LinkState::AnswersLate, false, false, MODBUS_OK},
        {"no reply, but answers heard late", kSilent, LinkState::AnswersLate, false, false, MODBUS_OK, true},
        {"garbage and no reply", {MODBUS_BAD_CRC, MODBUS_NO_REPLY}, LinkState::Refused, false, true, MODBUS_BAD_CRC},
        {"probes answered spoilt, one unanswered",
         {MODBUS_PROBE_SPOILT, MODBUS_PROBE_UNANSWERED, MODBUS_PROBE_SPOILT}, LinkState::Refused, false, true,
         MODBUS_BAD_CRC, false, MODBUS_BAD_CRC},
        {"refused after a lost frame, the rest held back", {2, 2, MODBUS_NOT_PROVEN, MODBUS_NO_REPLY},
         LinkState::Refused, false, true, 2},
        {"nothing at all", kSilent, LinkState::Silent, true, false, MODBUS_OK},
        {"silent, the rest held back for a probe that got nothing",
         {MODBUS_NO_REPLY, MODBUS_PROBE_UNANSWERED, MODBUS_PROBE_UNANSWERED}, LinkState::Silent, true, false, MODBUS_OK},
        {"every probe unanswered", {MODBUS_PROBE_UNANSWERED, MODBUS_PROBE_UNANSWERED}, LinkState::Silent, true, false,
         MODBUS_OK},
        {"a line that never falls quiet", {MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PROVEN, MODBUS_NOT_PERFORMED},
         LinkState::Unsent, false, false, MODBUS_LINE_NOT_QUIET},
        // Noise makes answers heard late of what the device sent on time:
        // nothing went out all the same.
        {"a line that never falls quiet, its noise heard as late answers",
         {MODBUS_LINE_NOT_QUIET, MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PERFORMED}, LinkState::Unsent, false, false,
         MODBUS_LINE_NOT_QUIET, true},
        {"held back after a failure", {MODBUS_NOT_PROVEN, MODBUS_NOT_PROVEN}, LinkState::Unsent, false, false,
         MODBUS_NOT_PROVEN},
        {"cut short before any", {MODBUS_NOT_PERFORMED, MODBUS_NOT_PERFORMED}, LinkState::Unsent, false, false,
         MODBUS_NOT_PERFORMED},
        {"every probe answered spoilt", {MODBUS_PROBE_SPOILT, MODBUS_PROBE_SPOILT}, LinkState::Refused, false, true,
         MODBUS_BAD_CRC, false, MODBUS_BAD_CRC},
        {"held back, and a probe answered spoilt", {MODBUS_NOT_PROVEN, MODBUS_PROBE_SPOILT}, LinkState::Refused, false,
         true, MODBUS_REPLY_TOO_LONG, false, MODBUS_REPLY_TOO_LONG},
        // Whatever else the cycle met, answers no request drew are what
        // make it worthless: told so, not as lost, refused or late.
        {"answers no request drew", {MODBUS_UNDRAWN_ANSWERS, MODBUS_UNDRAWN_ANSWERS}, LinkState::Refused, false, true,
         MODBUS_UNDRAWN_ANSWERS},
        {"answers no request drew, others refused, lost and late",
         {MODBUS_REPLY_TOO_LONG, MODBUS_NO_REPLY, MODBUS_OUT_OF_STEP, MODBUS_UNDRAWN_ANSWERS}, LinkState::Refused,
         false, true, MODBUS_UNDRAWN_ANSWERS, true},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.now += std::chrono::seconds{1};
        const PollVerdict verdict = on.run.JudgePollCycle(c.results, c.lateHeard, c.spoiltProbeReply);
        EXPECT_TRUE(verdict.unanswered) << c.what;
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_EQ(verdict.silenceStarted, c.silence) << c.what;
        EXPECT_EQ(verdict.refusalStarted, c.refusal) << c.what;
        if (c.refusal) {
            EXPECT_EQ(verdict.refusal, c.told) << c.what;
            EXPECT_EQ(on.run.View().refusal, c.told) << c.what;
        }
        EXPECT_EQ(verdict.unsentStarted, c.link == LinkState::Unsent) << c.what;
        if (c.link == LinkState::Unsent) {
            EXPECT_EQ(verdict.unsent, c.told) << c.what;
            EXPECT_EQ(on.run.View().unsent, c.told) << c.what;
        }
        EXPECT_EQ(verdict.lateRepliesStarted, c.link == LinkState::AnswersLate) << c.what;
        EXPECT_FALSE(on.run.ValuesCurrent()) << c.what;
        EXPECT_TRUE(on.run.LinkDown()) << c.what << ": the lamp of a link that gets no answer";
    }

    // Requests a cycle cut short never reached are no answers: the cycle is
    // partly answered, not connected.
    OnLine cut;
    cut.Judge({MODBUS_OK, MODBUS_NOT_PERFORMED, MODBUS_NOT_PERFORMED});
    EXPECT_EQ(cut.run.Link(), LinkState::PartlyAnswered);
    EXPECT_EQ(cut.run.FailedRequests(), (std::vector<unsigned>{1, 2}));

    // Refused replies end, counted and named as told, when the device is
    // understood again and stays so.
    OnLine on;
    on.Judge(kRefused);
    on.Judge(kRefused);
    on.Judge(kAnswered);
    const PollVerdict back = on.Judge(kAnswered, RepeatedFault::kQuiet);
    EXPECT_EQ(back.ended.refusedCycles, 2u);
    EXPECT_EQ(back.ended.refusal, MODBUS_REPLY_TOO_LONG);
}

TEST(WindowRunState, APartlyAnsweredCycleKeepsTheValuesCurrentAndNamesWhatFailed)
{
    OnLine on;
    const PollVerdict verdict = on.Judge(kPartly);
    EXPECT_FALSE(verdict.unanswered) << "its answers are completed";
    EXPECT_TRUE(verdict.partialStarted);
    EXPECT_EQ(on.run.Link(), LinkState::PartlyAnswered);
    EXPECT_TRUE(on.run.ValuesCurrent()) << "the values read are current; ReadThisCycle tells which";
    EXPECT_EQ(on.run.FailedRequests(), std::vector<unsigned>{1});
    EXPECT_EQ(on.run.View().failedRequests, 1u);
    EXPECT_EQ(on.run.View().requests, 3u);
    const std::uint32_t spell = on.run.CurrentSpell();
    on.Judge(kAnswered);
    EXPECT_EQ(on.run.Link(), LinkState::Connected);
    EXPECT_EQ(on.run.CurrentSpell(), spell) << "the values stayed current";
}

TEST(WindowRunState, LateAndPartlyAnsweredCyclesEndWithTheFirstCycleWithoutThem)
{
    OnLine on;
    WindowRunState& run = on.run;
    run.PollCycleStarted(1.0);
    run.PollTickLate();
    run.PollTickLate();
    run.PollTickOverBudget();
    const PollVerdict late = on.Judge(kPartly);
    EXPECT_TRUE(late.partialStarted);
    EXPECT_TRUE(late.lateTicksStarted) << "told once the cycle ended, nothing else explaining it";
    EXPECT_TRUE(late.overBudgetStarted);

    run.PollCycleStarted(2.0);
    run.PollTickLate();
    const PollVerdict stillFailing = on.Judge(kPartly);
    EXPECT_FALSE(stillFailing.partialStarted);
    EXPECT_FALSE(stillFailing.lateTicksStarted) << "still the same run of late cycles";

    run.PollCycleStarted(3.0);
    on.Judge(kAnswered);
    EXPECT_EQ(run.PollCycleStart(), 3.0) << "the cycle judged last";
    run.PollCycleStarted(4.0);
    EXPECT_EQ(run.PollCycleStart(), 3.0) << "a cycle under way has read nothing yet";
    // Told over once they kept away a minute: the over-budget cycle ended
    // before the late cycles and the failures.
    const PollVerdict over = on.Judge(kAnswered, std::chrono::seconds{59});
    EXPECT_EQ(over.ended.overBudgetTicks, 1u);
    EXPECT_FALSE(over.ended.lateTicks);
    const PollVerdict clean = on.Judge(kAnswered);
    EXPECT_EQ(clean.ended.lateTicks, 2u) << "late cycles";
    EXPECT_EQ(clean.ended.partialCycles, 2u);

    // Off line ends whatever is under way: going off line past the budget
    // tells it at once, the cycle never being judged.
    run.PollCycleStarted(5.0);
    EXPECT_TRUE(run.OverBudgetBeforeJudged());
    EXPECT_EQ(run.WentOffline().overBudgetTicks, 1u);
}

// A cycle that ran past the interval, or its budget, is told as the poll's own
// delay (121, 115) only when nothing it met explains it; what does is told
// instead: a line that kept sending, a device that answers late, a block
// without an answer, an operation the link served first.
TEST(WindowRunState, ASlowCycleIsToldByWhatMadeItSlow)
{
    // What took the link while the cycle waited.
    enum Taker { kNothing, kOperation, kHold };
    struct Case {
        const char* what;
        Results results;
        bool lateHeard;
        Taker taker;
        bool lateTicks, overBudget;
        LinkState link;
        bool toldLate, toldOverBudget;
    };
    const Case cases[] = {
        {"a noisy line's first cycle, stopped past its budget",
         {MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PERFORMED, MODBUS_NOT_PERFORMED}, false, kNothing, true, true,
         LinkState::Unsent, false, false},
        {"a late device read at its pace", kAnswered, true, kNothing, true, false, LinkState::ReadLate, false, false},
        {"a late device, cut short past the budget", {MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_NOT_PERFORMED}, true,
         kNothing, true, true, LinkState::ReadLate, false, false},
        {"a page read the link served first", kAnswered, false, kOperation, true, false, LinkState::Connected, false, false},
        {"a page read that ran out of time first", {MODBUS_OK, MODBUS_NOT_PERFORMED}, false, kOperation, true, true,
         LinkState::PartlyAnswered, false, false},
        {"a form that held the poll and used the link", kAnswered, false, kHold, true, false, LinkState::Connected,
         false, false},
        {"a block without an answer", {MODBUS_OK, MODBUS_NO_REPLY, MODBUS_OK}, false, kNothing, true, false,
         LinkState::PartlyAnswered, false, false},
        {"more reads than the interval holds", kAnswered, false, kNothing, true, false, LinkState::Connected, true,
         false},
        {"stuck with nothing to show for it", {MODBUS_OK, MODBUS_OK, MODBUS_NOT_PERFORMED}, false, kNothing, true, true,
         LinkState::PartlyAnswered, true, true},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.run.PollCycleStarted(1.0);
        PollHold hold;
        if (c.taker == kHold)
            hold = on.run.HoldPoll();
        if (c.taker == kOperation)
            on.run.OperationStarted();
        if (c.lateTicks)
            on.run.PollTickLate();
        if (c.overBudget)
            on.run.PollTickOverBudget();
        on.run.OperationEnded();
        hold.Release();
        on.now += std::chrono::seconds{1};
        const PollVerdict verdict = on.run.JudgePollCycle(c.results, c.lateHeard);
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_EQ(verdict.lateTicksStarted, c.toldLate) << c.what;
        EXPECT_EQ(verdict.overBudgetStarted, c.toldOverBudget) << c.what;
        EXPECT_EQ(verdict.unsentStarted, c.link == LinkState::Unsent) << c.what << ": told by its cause instead";
    }

    // An operation started after the cycle was judged leaves the next one its own.
    OnLine on;
    on.run.PollCycleStarted(1.0);
    on.Judge(kAnswered);
    on.run.OperationStarted();
    on.run.OperationEnded();
    on.run.PollCycleStarted(2.0);
    on.run.PollTickLate();
    EXPECT_TRUE(on.Judge(kAnswered).lateTicksStarted);
}

// A device that answers after the wait is told as late wherever the window
// tells the link: read at its pace (the values it gave current, the lamp
// yellow only for what it did not give) or too late to read (nothing
// current); never as partly answered, and its failures are the late line's,
// not each request's, while a request's own refusal keeps its line.
TEST(WindowRunState, ALateDeviceIsToldAsLateWhetherReadOrNot)
{
    struct Case {
        const char* what;
        Results results;
        bool lateHeard;
        LinkState link;
        bool current, partlyRead;
    };
    const Case cases[] = {
        {"every reply taken in the listen after its wait", kAnswered, true, LinkState::ReadLate, true, false},
        {"some blocks too late", {MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_NOT_PROVEN}, false, LinkState::ReadLate, true,
         true},
        {"late answers still on the line", {MODBUS_OK, MODBUS_LINE_NOT_QUIET, MODBUS_NO_REPLY}, true,
         LinkState::ReadLate, true, true},
        {"too late to read at all", {MODBUS_NO_REPLY, MODBUS_OUT_OF_STEP, MODBUS_NOT_PROVEN}, true,
         LinkState::AnswersLate, false, false},
        {"in time, a block unanswered", {MODBUS_OK, MODBUS_NO_REPLY, MODBUS_OK}, false, LinkState::PartlyAnswered,
         true, true},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.now += std::chrono::seconds{1};
        const PollVerdict verdict = on.run.JudgePollCycle(c.results, c.lateHeard);
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_EQ(on.run.ValuesCurrent(), c.current) << c.what;
        EXPECT_EQ(on.run.PartlyRead(), c.partlyRead) << c.what << ": the yellow lamp";
        const bool late = c.link == LinkState::ReadLate || c.link == LinkState::AnswersLate;
        EXPECT_EQ(verdict.lateRepliesStarted, late) << c.what;
        EXPECT_EQ(verdict.partialStarted, !late) << c.what;
        for (const ModbusResult result : c.results) {
            if (result != MODBUS_OK) {
                EXPECT_EQ(on.run.FailedByLateness(result), late) << c.what << ", result " << int(result);
            }
        }
        // The panel shows what the journal tells.
        SelectResourceModule(Language::Russian, {});
        const std::optional<PanelText> panel = RunStatusText(on.run.View(), "tip");
        ASSERT_TRUE(panel) << c.what;
        EXPECT_EQ(panel->text == LoadStr(kTextAnswersLate), late) << c.what << ": " << panel->text;
    }

    // A block the device refuses beside late ones keeps its own line.
    OnLine on;
    on.run.JudgePollCycle(Results{MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_BAD_CRC, 2});
    EXPECT_TRUE(on.run.FailedByLateness(MODBUS_OUT_OF_STEP));
    EXPECT_FALSE(on.run.FailedByLateness(MODBUS_BAD_CRC));
    EXPECT_FALSE(on.run.FailedByLateness(2));
    // Once the device is in time again, its failures are its own.
    on.run.JudgePollCycle(Results{MODBUS_OK, MODBUS_LINE_NOT_QUIET});
    EXPECT_EQ(on.run.Link(), LinkState::PartlyAnswered);
    EXPECT_FALSE(on.run.FailedByLateness(MODBUS_LINE_NOT_QUIET));
}

TEST(WindowRunState, RepliesLaterThanTheAnswerWaitAreToldOnceUntilACycleHasNone)
{
    OnLine on;
    const PollVerdict first = on.Judge({MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_OUT_OF_STEP});
    EXPECT_TRUE(first.lateRepliesStarted);
    EXPECT_EQ(first.outOfStep, 2u);
    EXPECT_FALSE(on.Judge({MODBUS_OUT_OF_STEP, MODBUS_OK}).lateRepliesStarted);
    on.Judge(kAnswered);
    EXPECT_EQ(on.Judge(kAnswered, RepeatedFault::kQuiet).ended.lateReplyCycles, 2u);
}

// The journal lines of the poll's faults, on a clock the test moves: each
// line with the second it was written.
struct Told {
    long second;
    std::string text;
};
class FaultJournal {
public:
    FaultJournal() { SelectResourceModule(Language::Russian, {}); }
    // One cycle a second: its results, and whether late replies were heard.
    void Cycle(const Results& results, bool lateHeard = false)
    {
        on.now += std::chrono::seconds{1};
        ++second_;
        for (const JournalLine& line : PollVerdictLines(on.run.JudgePollCycle(results, lateHeard), 300, 100))
            told.push_back({second_, line.text});
    }
    void Cycles(int n, const Results& results)
    {
        for (int i = 0; i < n; ++i)
            Cycle(results);
    }
    int Count(const std::string& start) const
    {
        return static_cast<int>(std::count_if(told.begin(), told.end(),
                                              [&](const Told& t) { return t.text.rfind(start, 0) == 0; }));
    }
    // The most lines written within any minute.
    int MostInAMinute() const
    {
        int most = 0;
        for (const Told& t : told)
            most = std::max(most, static_cast<int>(std::count_if(told.begin(), told.end(), [&](const Told& u) {
                                return u.second >= t.second && u.second < t.second + 60;
                            })));
        return most;
    }
    std::string Lines() const
    {
        std::string all;
        for (const Told& t : told)
            all += std::to_string(t.second) + " s: " + t.text + "\n";
        return all;
    }
    OnLine on;
    std::vector<Told> told;

private:
    long second_ = 0;
};

const std::string kNoAnswer = "Нет ответа от расходомера";
const std::string kOver = "Прекратилось (повторов: ";
const std::string kGoesOn = "Продолжается с перерывами (повторов: ";

// A fault that comes back and stays is told as started again within the
// minute; "over" is written only once it ended and stayed away; while it
// flaps its count says it goes on, at most one line a minute.
TEST(WindowRunState, AFaultThatComesBackAndStaysIsToldAgain)
{
    // Silent, answered for one second, then silent for an hour.
    FaultJournal stays;
    stays.Cycle(kSilent);
    stays.Cycle(kAnswered);
    stays.Cycles(3600, kSilent);
    ASSERT_EQ(stays.told.size(), 2u) << stays.Lines();
    EXPECT_EQ(stays.told[0].second, 1);
    EXPECT_EQ(stays.told[0].text, kNoAnswer);
    EXPECT_EQ(stays.told[1].text, kNoAnswer) << "told as started again";
    EXPECT_LE(stays.told[1].second, 3 + 60) << "within the minute after it came back";
    EXPECT_EQ(stays.Count(kOver), 0) << "never over while it lasts";

    // Silent every other second for an hour, then answered for good.
    FaultJournal flaps;
    for (int i = 0; i < 1800; ++i) {
        flaps.Cycle(kSilent);
        flaps.Cycle(kAnswered);
    }
    EXPECT_EQ(flaps.Count(kOver), 0) << flaps.Lines();
    EXPECT_EQ(flaps.Count(kNoAnswer), 1) << "told when it started, not at every return";
    EXPECT_GE(flaps.Count(kGoesOn), 55) << "told while it goes on";
    EXPECT_LE(flaps.MostInAMinute(), 1) << flaps.Lines();
    flaps.Cycles(120, kAnswered);
    ASSERT_EQ(flaps.Count(kOver), 1) << flaps.Lines();
    EXPECT_EQ(flaps.told.back().text, kOver + "1800): " + kNoAnswer) << "every silent cycle in the count";
    EXPECT_EQ(flaps.told.back().second, 3599 + 61) << "once it stayed away a minute";

    // One silent cycle at the end of a quiet hour: told, and over a minute later.
    FaultJournal once;
    once.Cycles(3600, kAnswered);
    once.Cycle(kSilent);
    once.Cycles(120, kAnswered);
    ASSERT_EQ(once.told.size(), 2u) << once.Lines();
    EXPECT_EQ(once.told[0].text, kNoAnswer);
    EXPECT_EQ(once.told[0].second, 3601);
    EXPECT_EQ(once.told[1].text, kOver + "1): " + kNoAnswer);
    EXPECT_EQ(once.told[1].second, 3602 + 60);
}

// A device that answers late in nearly every cycle, with a clean one now and
// then: the journal says once that it answers late, and never that it
// stopped, until it has answered in time for a minute.
TEST(WindowRunState, ASteadyLateEpisodeIsNotToldOverInItsMiddle)
{
    const std::string late = "Расходомер отвечает позже, чем программа ждет ответ";
    FaultJournal journal;
    for (int i = 0; i < 600; ++i)
        journal.Cycle(kAnswered, i % 10 != 9);
    EXPECT_EQ(journal.Count(late), 1) << journal.Lines();
    EXPECT_EQ(journal.Count(kOver), 0) << journal.Lines();
    ASSERT_FALSE(journal.told.empty());
    EXPECT_NE(journal.told[0].text.find("(ответ пришёл через 300 мс после запроса; таймаут ответа 100 мс)"),
              std::string::npos)
        << journal.Lines();
    journal.Cycles(61, kAnswered);
    EXPECT_EQ(journal.Count(kOver + "540): " + late), 1) << journal.Lines();
}

// The figure the journal gives for "Таймаут ответа" (and the panel's tip with
// it) is the episode's: that of the cycle that starts, or starts again, the
// late replies; never one carried over from an earlier episode or from before
// a flap, and never a reply that met the wait it is told against.
TEST(WindowRunState, TheLatenessToldIsTheEpisodesOwn)
{
    using Tally = std::optional<ModbusMaster::LateReplyTally>;
    const auto lateBy = [](unsigned ms) { return Tally{ModbusMaster::LateReplyTally{.largestLatenessMs = ms}}; };
    const std::string late = "Расходомер отвечает позже, чем программа ждет ответ";
    struct Journal {
        Journal() { SelectResourceModule(Language::Russian, {}); }
        void Cycle(const Tally& tally, unsigned answerTimeoutMs = 100)
        {
            on.now += std::chrono::seconds{1};
            const LateReplyMeasure cycle = MeasureLateReplies(tally, answerTimeoutMs);
            const PollVerdict verdict = on.run.JudgePollCycle(kAnswered, cycle.latenessMs > 0, cycle.spoiltProbeReply);
            told.Follow(verdict, cycle);
            for (const JournalLine& line : PollVerdictLines(verdict, told))
                lines.push_back(line.text);
        }
        std::vector<std::string> Late(const std::string& start) const
        {
            std::vector<std::string> found;
            std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                         [&](const std::string& line) { return line.rfind(start, 0) == 0; });
            return found;
        }
        OnLine on;
        LateRepliesTold told;
        std::vector<std::string> lines;
    };
    const auto came = [](unsigned ms, unsigned wait) {
        return " (ответ пришёл через " + std::to_string(ms) + " мс после запроса; таймаут ответа " +
               std::to_string(wait) + " мс)";
    };

    // A queue's figure once, a few clean cycles, then a device 450 ms late
    // that stays so: told as started again with its own figure.
    Journal flap;
    flap.Cycle(lateBy(34161));
    for (int i = 0; i < 5; ++i)
        flap.Cycle(std::nullopt);
    for (int i = 0; i < 40; ++i)
        flap.Cycle(lateBy(450 + static_cast<unsigned>(i % 3)));
    std::vector<std::string> told = flap.Late(late);
    ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(flap.lines);
    EXPECT_EQ(told[0], LoadStr(kTextLateReplies) + came(34161, 100)) << told[0];
    EXPECT_NE(told[1].find(came(450, 100)), std::string::npos) << told[1];
    EXPECT_EQ(flap.on.run.Link(), LinkState::ReadLate);

    // Late once, then back within the minute and later, for less than it
    // takes to be told as started again: the return goes on with its own
    // figure, once, though it grows on; one sooner than the figure told is
    // not retold.
    Journal longer;
    longer.Cycle(lateBy(173));
    for (int i = 0; i < 8; ++i)
        longer.Cycle(std::nullopt);
    for (int i = 0; i < 22; ++i)
        longer.Cycle(lateBy(205 + 5 * static_cast<unsigned>(i)));
    for (int i = 0; i < 8; ++i)
        longer.Cycle(std::nullopt);
    for (int i = 0; i < 10; ++i)
        longer.Cycle(lateBy(190));
    for (int i = 0; i < 61; ++i)
        longer.Cycle(std::nullopt);
    EXPECT_EQ(longer.Late(late), std::vector<std::string>{LoadStr(kTextLateReplies) + came(173, 100)});
    EXPECT_EQ(longer.Late(kGoesOn), std::vector<std::string>{kGoesOn + "2): " + LoadStr(kTextLateReplies) +
                                                             came(205, 100)});
    EXPECT_EQ(longer.Late(kOver), std::vector<std::string>{kOver + "33): " + LoadStr(kTextLateReplies)});

    // Over, and a new episode later: measured afresh.
    Journal again;
    again.Cycle(lateBy(34161));
    for (int i = 0; i < 61; ++i)
        again.Cycle(std::nullopt);
    again.Cycle(lateBy(175));
    told = again.Late(late);
    ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(again.lines);
    EXPECT_NE(told[1].find(came(175, 100)), std::string::npos) << told[1];
    again.on.run.WentOffline();
    again.told.Forget();
    EXPECT_EQ(again.told.LatenessMs(), 0u) << "off line, nothing is late";

    // A reconnect whose tally holds a reply that met the answer time-out now
    // in force (measured against another wait): no late line, connected.
    Journal met;
    met.Cycle(lateBy(351), 400);
    met.Cycle(lateBy(309), 400);
    EXPECT_TRUE(met.lines.empty()) << ::testing::PrintToString(met.lines);
    EXPECT_EQ(met.on.run.Link(), LinkState::Connected);

    // Where the tally names the wait the reply missed, a reply within it is
    // not late either; the wait told is the answer time-out the user sets.
    struct WithWait {
        unsigned largestLatenessMs = 0, outOfStepFailures = 0;
        ModbusResult spoiltProbeReply = MODBUS_OK;
        unsigned waitMs = 0;
    };
    EXPECT_EQ(MeasureLateReplies(std::optional<WithWait>{{351, 0, MODBUS_OK, 146}}, 100),
              (LateReplyMeasure{351, 100, MODBUS_OK}));
    EXPECT_EQ(MeasureLateReplies(std::optional<WithWait>{{351, 0, MODBUS_OK, 112}}, 400), LateReplyMeasure{})
        << "within the time-out in force";
    EXPECT_EQ(MeasureLateReplies(std::optional<WithWait>{{130, 0, MODBUS_OK, 146}}, 100), LateReplyMeasure{})
        << "within the wait it had";
    EXPECT_EQ(MeasureLateReplies(std::optional<WithWait>{{0, 2, MODBUS_BAD_CRC, 0}}, 100),
              (LateReplyMeasure{0, 0, MODBUS_BAD_CRC}));
}

// The figure status panel 1's tip gives while the device answers late is the
// device's latest turnaround, measured in this episode, in every history:
// the device getting later within an episode, lateness back within the
// minute after an episode (a flap, not yet told as started again), a cycle
// whose largest lateness was one odd reply.
TEST(WindowRunState, TheLateTipTellsTheDevicesLatestTurnaround)
{
    using Tally = std::optional<ModbusMaster::LateReplyTally>;
    const auto late = [](unsigned latest, unsigned largest = 0) {
        return Tally{ModbusMaster::LateReplyTally{.largestLatenessMs = std::max(latest, largest),
                                                  .latestLatenessMs = latest}};
    };
    // The window's steps for each cycle: measure, judge, follow, show the tip.
    struct Window {
        Window() { SelectResourceModule(Language::Russian, {}); }
        void Cycle(const Tally& tally)
        {
            on.now += std::chrono::seconds{1};
            const LateReplyMeasure cycle = MeasureLateReplies(tally, 100);
            const PollVerdict verdict = on.run.JudgePollCycle(kAnswered, cycle.latenessMs > 0);
            told.Follow(verdict, cycle);
            panel = RunStatusText(on.run.View(), LateRepliesText(told.LatenessMs(), told.WaitMs()));
        }
        bool ToldLate() const { return panel && panel->text == LoadStr(kTextAnswersLate); }
        OnLine on;
        LateRepliesTold told;
        std::optional<PanelText> panel;
    };
    const auto tipOf = [](unsigned ms) { return LateRepliesText(ms, 100); };

    struct Step {
        Tally tally;
        int cycles;
    };
    struct Case {
        const char* what;
        std::vector<Step> history;
        unsigned figure; // the tip's figure after the history
    };
    const Case cases[] = {
        {"getting later within an episode", {{late(335), 5}, {late(700), 1}}, 700},
        {"getting sooner within an episode", {{late(2414), 5}, {late(175), 1}}, 175},
        {"late again within the minute after an episode", {{late(505), 5}, {std::nullopt, 10}, {late(300), 1}}, 300},
        {"late again after a minute", {{late(2414), 5}, {std::nullopt, 61}, {late(175), 1}}, 175},
        {"one odd reply in the cycle", {{late(310), 3}, {late(320, 3000), 1}}, 320},
    };
    for (const Case& c : cases) {
        Window window;
        for (const Step& step : c.history)
            for (int i = 0; i < step.cycles; ++i)
                window.Cycle(step.tally);
        ASSERT_TRUE(window.ToldLate()) << c.what << ": " << (window.panel ? window.panel->text : "");
        EXPECT_EQ(window.panel->tip, tipOf(c.figure)) << c.what;
    }

    // A tally without the latest figure (measured by a link that keeps only
    // the largest) still gives that.
    struct Largest {
        unsigned largestLatenessMs = 0, outOfStepFailures = 0;
        ModbusResult spoiltProbeReply = MODBUS_OK;
    };
    EXPECT_EQ(MeasureLateReplies(std::optional<Largest>{{450, 0, MODBUS_OK}}, 100).latenessMs, 450u);
    // The latest within the time-out in force was measured against another
    // wait: the largest beyond it stands.
    EXPECT_EQ(MeasureLateReplies(late(90, 450), 100).latenessMs, 450u);
}

// A loss is told as a loss while the device is late: a request that got
// nothing at all, where the listens caught the device's late answers (a
// request performed after it was read, none held back or out of step), lost
// its answer. The cycle is partly answered (yellow lamp, "partly" in panel 1
// and the journal), the request's failure is its own line, and the late
// replies are still told. Where answers came after the listens, or may yet
// come (the cycle's last request), nothing at all is the lateness's.
TEST(WindowRunState, ALossIsToldAsALossWhileTheDeviceIsLate)
{
    struct Case {
        const char* what;
        Results results;
        LinkState link;
        bool lossOwn;
    };
    const Case cases[] = {
        {"a block lost, the others read late", {MODBUS_OK, MODBUS_NO_REPLY, MODBUS_OK}, LinkState::PartlyAnswered,
         true},
        {"a block refused, the others read late", {MODBUS_OK, MODBUS_BAD_CRC, MODBUS_OK}, LinkState::PartlyAnswered,
         true},
        {"a block too late, one held back for it", {MODBUS_OK, MODBUS_NO_REPLY, MODBUS_NOT_PROVEN},
         LinkState::ReadLate, false},
        {"a block too late, one out of step", {MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_NO_REPLY}, LinkState::ReadLate,
         false},
        // Performed last: its answer may come after the cycle's last listen.
        {"the last block too late", {MODBUS_NO_REPLY, MODBUS_OK, MODBUS_OK}, LinkState::ReadLate, false},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.now += std::chrono::seconds{1};
        SelectResourceModule(Language::Russian, {});
        const PollVerdict verdict = on.run.JudgePollCycle(c.results, true);
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_TRUE(on.run.ValuesCurrent()) << c.what;
        EXPECT_TRUE(on.run.PartlyRead()) << c.what << ": the yellow lamp";
        EXPECT_TRUE(verdict.lateRepliesStarted) << c.what << ": the lateness is told still";
        EXPECT_EQ(verdict.partialStarted, c.lossOwn) << c.what;
        for (unsigned i = 0; i < c.results.size(); ++i) {
            if (c.results[i] != MODBUS_OK) {
                EXPECT_EQ(on.run.FailedByLateness(c.results[i], i), !c.lossOwn) << c.what << ", request " << i;
            }
        }
        const std::optional<PanelText> panel = RunStatusText(on.run.View(), "tip");
        ASSERT_TRUE(panel) << c.what;
        EXPECT_EQ(panel->text, LoadStr(c.lossOwn ? kTextPartlyAnswered : kTextAnswersLate)) << c.what;
        // The partly answered cycles are over with the first without a loss,
        // though the device stays late.
        on.Judge(kAnswered);
        on.run.JudgePollCycle(kAnswered, true);
        on.now += RepeatedFault::kQuiet;
        EXPECT_EQ(on.run.JudgePollCycle(kAnswered, true).ended.partialCycles.has_value(), c.lossOwn) << c.what;
        EXPECT_EQ(on.run.Link(), LinkState::ReadLate) << c.what;
    }
}

// A line that keeps sending holds the worker in a request's listens for
// several answer waits more: the tick that finds the cycle past its budget
// judges it from the requests done (the run goes from the last request down),
// then and there. Nothing it read is completed, so nothing is current: the
// values grey, the lamp is white, and panel 1 and the journal tell what the
// failures show. With no failure done nothing explains the delay: the cycle
// is judged whole once it ends. The end of a cycle judged so is not judged.
TEST(WindowRunState, AnOverdueCycleIsJudgedFromTheRequestsDone)
{
    struct Case {
        const char* what;
        Results results; // as the plan holds them: those before `firstDone` are not done
        std::size_t firstDone;
        bool lateHeard;
        bool judged;
        LinkState link;
        std::string told;
    };
    SelectResourceModule(Language::Russian, {});
    const Case cases[] = {
        {"a line that started to babble",
         {MODBUS_OK, MODBUS_OK, MODBUS_LINE_NOT_QUIET, MODBUS_LINE_NOT_QUIET, MODBUS_OK}, 2, false, true,
         LinkState::Unsent, UnsentText(MODBUS_LINE_NOT_QUIET)},
        {"a device too late for the budget", {MODBUS_OK, MODBUS_OK, MODBUS_NO_REPLY, MODBUS_OK}, 2, true, true,
         LinkState::AnswersLate, LateRepliesText(0, 0)},
        {"nothing done failed", {MODBUS_OK, MODBUS_LINE_NOT_QUIET, MODBUS_OK, MODBUS_OK}, 2, false, false,
         LinkState::Connected, ""},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.run.PollCycleStarted(1.0);
        on.run.PollTickOverBudget();
        on.now += std::chrono::seconds{1};
        const std::optional<PollVerdict> verdict = on.run.JudgeOverdueCycle(c.results, c.firstDone, c.lateHeard);
        ASSERT_EQ(verdict.has_value(), c.judged) << c.what;
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_EQ(on.run.OverdueCycleJudged(), c.judged) << c.what;
        if (!c.judged)
            continue;
        EXPECT_TRUE(verdict->unanswered) << c.what;
        EXPECT_FALSE(on.run.ValuesCurrent()) << c.what << ": nothing of it is current";
        EXPECT_FALSE(on.run.PartlyRead()) << c.what << ": the white lamp";
        const std::vector<JournalLine> lines = PollVerdictLines(*verdict, 0, 0);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].text, c.told) << c.what;
        ASSERT_TRUE(RunStatusText(on.run.View(), LateRepliesText(0, 0))) << c.what;
        EXPECT_EQ(RunStatusText(on.run.View(), LateRepliesText(0, 0))->tip, c.told) << c.what;
        // The worker lets go: nothing is judged again, the next cycle starts.
        EXPECT_TRUE(on.run.TakeUnansweredCycle()) << c.what;
        EXPECT_FALSE(on.run.OverdueCycleJudged()) << c.what;
    }
}

// A cycle that runs on and on leaves the values of the last one on view: they
// are current only until the poll interval, plus what the device's recent
// clean cycles took, plus a second, has passed since they were. Then they go
// grey, whatever the cycle may still bring, and the view tells why as far as
// is known: a line that keeps sending, a device heard late, or only that the
// cycle still runs. The journal tells the first two as the judgement would,
// and the judgement does not count the cycle twice.
TEST(WindowRunState, ValuesOlderThanTheirBoundAreNotCurrentWhateverTheCycleBrings)
{
    using namespace std::chrono_literals;
    SelectResourceModule(Language::Russian, {});
    // Clean cycles of `took`, each judged as it ends; the next one started.
    const auto cycles = [](OnLine& on, int n, WindowRunState::Time::duration took) {
        for (int i = 0; i < n; ++i) {
            on.run.PollCycleStarted(1.0);
            on.now += took;
            on.run.JudgePollCycle(kAnswered);
        }
        on.run.PollCycleStarted(2.0);
    };
    struct Case {
        const char* what;
        OverdueCause cause;
        LinkState link;
        std::string told;            // the journal's line when it goes grey
        Results judged;              // what the cycle comes to once it ends
        bool judgementTells = false; // the judgement tells a new cause of its own
    };
    const Case cases[] = {
        {"a line that keeps sending", OverdueCause::LineNotQuiet, LinkState::Unsent, UnsentText(MODBUS_LINE_NOT_QUIET),
         {MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PERFORMED}},
        {"a device heard late", OverdueCause::AnswersLate, LinkState::AnswersLate, LateRepliesText(0, 0),
         {MODBUS_NO_REPLY, MODBUS_OUT_OF_STEP}},
        {"a cycle that still runs", OverdueCause::CycleRuns, LinkState::Overdue, "", {MODBUS_NO_REPLY, MODBUS_NO_REPLY},
         true},
    };
    for (const Case& c : cases) {
        OnLine on;
        on.run.SetPollInterval(1000ms);
        cycles(on, 5, 1500ms);
        EXPECT_EQ(on.run.UsualCycle(), 1500ms) << c.what;
        EXPECT_EQ(on.run.StaleBound(), 3500ms) << c.what;
        const WindowRunState::Time current = on.run.LastCurrentAt();
        EXPECT_EQ(current, on.now) << c.what;
        ASSERT_EQ(on.run.StaleDeadline(), current + 3500ms) << c.what;

        on.now += 3499ms;
        EXPECT_FALSE(on.run.CycleOverdue(c.cause)) << c.what << ": within the bound";
        EXPECT_TRUE(on.run.ValuesCurrent()) << c.what;
        on.now += 101ms;
        const std::optional<PollVerdict> grey = on.run.CycleOverdue(c.cause);
        ASSERT_TRUE(grey) << c.what;
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_FALSE(on.run.ValuesCurrent()) << c.what;
        EXPECT_TRUE(on.run.LinkDown()) << c.what << ": the white lamp";
        EXPECT_EQ(on.run.StaleSince(), on.now) << c.what;
        EXPECT_EQ(on.run.StaleLateness(), 100ms) << c.what;
        EXPECT_FALSE(on.run.StaleDeadline()) << c.what << ": grey already";
        const std::vector<JournalLine> lines = PollVerdictLines(*grey, 0, 0);
        EXPECT_EQ(lines.size(), c.told.empty() ? 0u : 1u) << c.what;
        if (!c.told.empty() && !lines.empty()) {
            EXPECT_EQ(lines[0].text, c.told) << c.what;
        }
        const std::optional<PanelText> panel = RunStatusText(on.run.View(), LateRepliesText(0, 0));
        ASSERT_TRUE(panel) << c.what;
        EXPECT_EQ(panel->tip, c.told.empty() ? LoadStr(kTextCycleOverdue) : c.told) << c.what;
        EXPECT_FALSE(on.run.CycleOverdue(c.cause)) << c.what << ": told once";

        on.now += 5s;
        const PollVerdict judged = on.run.JudgePollCycle(c.judged, c.cause == OverdueCause::AnswersLate);
        EXPECT_EQ(PollVerdictLines(judged, 0, 0).empty(), !c.judgementTells)
            << c.what << ": " << ::testing::PrintToString(PollVerdictLines(judged, 0, 0).size());
        // Answered for good: the count is of cycles, this one once.
        on.run.TakeUnansweredCycle();
        cycles(on, 1, 1s);
        on.now += RepeatedFault::kQuiet;
        const PollVerdict over = on.run.JudgePollCycle(kAnswered);
        const std::vector<JournalLine> overLines = FaultCountLines(over.ended, true);
        ASSERT_EQ(overLines.size(), 1u) << c.what;
        if (!c.judgementTells) {
            EXPECT_EQ(overLines[0].text, kOver + "1): " + c.told) << c.what;
        }
    }

    // A cause learnt later replaces one of lower rank, never one of higher.
    OnLine rising;
    cycles(rising, 2, 1s);
    rising.now += 4s;
    ASSERT_TRUE(rising.run.CycleOverdue(OverdueCause::CycleRuns));
    EXPECT_EQ(rising.run.Link(), LinkState::Overdue);
    const std::optional<PollVerdict> babble = rising.run.CycleOverdue(OverdueCause::LineNotQuiet);
    ASSERT_TRUE(babble);
    EXPECT_TRUE(babble->unsentStarted);
    EXPECT_EQ(rising.run.Link(), LinkState::Unsent);
    EXPECT_FALSE(rising.run.CycleOverdue(OverdueCause::AnswersLate));
    EXPECT_EQ(rising.run.Link(), LinkState::Unsent);
    EXPECT_EQ(rising.run.StaleLateness(), 1s) << "timed from the first deadline";

    // A device whose clean cycles take long is read at its pace: its bound
    // grows with them, and its values stay current between its cycles.
    OnLine slow;
    cycles(slow, 3, 6s);
    EXPECT_EQ(slow.run.StaleBound(), 8s);
    slow.now += 7s;
    EXPECT_FALSE(slow.run.CycleOverdue(OverdueCause::CycleRuns));
    EXPECT_TRUE(slow.run.ValuesCurrent());
    // Cycles that failed tell nothing of the device's pace.
    slow.run.PollCycleStarted(3.0);
    slow.now += 30s;
    slow.run.JudgePollCycle(kPartly);
    EXPECT_EQ(slow.run.UsualCycle(), 6s);

    // Whatever holds the poll, its values age all the same: past their bound
    // they go grey, told as held, and a hold that began after they went grey
    // tells itself in place of the cycle it stopped. Once the poll runs
    // again they stay grey, as a cycle under way; the cycle the hold stopped
    // read them before it, and only a cycle started since makes them current.
    for (const bool overdueFirst : {false, true}) {
        const std::string what = overdueFirst ? "held after going grey" : "held while current";
        OnLine held;
        std::vector<LinkState> told;
        held.run.Listen([&](const RunView&, const RunView& now) { told.push_back(now.link); });
        cycles(held, 2, 1s);
        const WindowRunState::Time current = held.run.LastCurrentAt();
        const auto bound = held.run.StaleBound();
        if (overdueFirst) {
            held.now = current + bound;
            ASSERT_TRUE(held.run.CycleOverdue(OverdueCause::CycleRuns)) << what;
        }
        PollHold hold = held.run.HoldPoll();
        EXPECT_EQ(held.run.Link(), overdueFirst ? LinkState::Held : LinkState::Connected) << what;
        if (!overdueFirst) {
            ASSERT_EQ(held.run.StaleDeadline(), current + bound) << what << ": the hold times nothing anew";
            held.now = current + bound - 1ms;
            EXPECT_FALSE(held.run.HeldPastBound()) << what;
            EXPECT_TRUE(held.run.ValuesCurrent()) << what;
            held.now += 251ms;
            EXPECT_FALSE(held.run.CycleOverdue(OverdueCause::CycleRuns)) << what << ": no cycle runs to tell of";
            ASSERT_TRUE(held.run.HeldPastBound()) << what;
            EXPECT_EQ(held.run.StaleLateness(), 250ms) << what;
            EXPECT_EQ(held.run.StaleSince(), held.now) << what;
            EXPECT_FALSE(held.run.HeldPastBound()) << what << ": told once";
        }
        EXPECT_FALSE(held.run.ValuesCurrent()) << what;
        EXPECT_TRUE(held.run.LinkDown()) << what << ": the white lamp";
        ASSERT_EQ(told.back(), LinkState::Held) << what;
        const std::optional<PanelText> panel = RunStatusText(held.run.View(), "");
        ASSERT_TRUE(panel) << what;
        EXPECT_EQ(panel->text, "Опрос приостановлен: значения устарели") << what;

        held.now += 60s;
        hold.Release();
        EXPECT_EQ(held.run.Link(), LinkState::Overdue) << what << ": grey while the poll catches up";
        EXPECT_FALSE(held.run.ValuesCurrent()) << what;
        held.now += 1s;
        held.run.JudgePollCycle(kAnswered); // the cycle the hold stopped
        EXPECT_FALSE(held.run.ValuesCurrent()) << what << ": read before the hold";
        held.run.PollCycleStarted(3.0);
        held.now += 1s;
        held.run.JudgePollCycle(kAnswered);
        EXPECT_TRUE(held.run.ValuesCurrent()) << what;
        EXPECT_EQ(held.run.Link(), LinkState::Connected) << what;
        EXPECT_EQ(held.run.LastCurrentAt(), held.now) << what;
    }

    // A short hold leaves the cycle it stopped the time it was read: its
    // values are current, and age from the hold on.
    OnLine brief;
    cycles(brief, 2, 1s);
    PollHold hold = brief.run.HoldPoll();
    const WindowRunState::Time heldAt = brief.now;
    brief.now += 1s;
    hold.Release();
    brief.now += 1s;
    brief.run.JudgePollCycle(kAnswered);
    EXPECT_TRUE(brief.run.ValuesCurrent());
    EXPECT_EQ(brief.run.LastCurrentAt(), heldAt);
}

// The journal names the fault of the moment: a line that says a fault goes
// on names one that does, and a new cause, a refusal with another code too,
// starts its own episode at once, the one before told over with its count.
TEST(WindowRunState, TheJournalTellsTheCauseThatGoesOnNow)
{
    const std::string copies = RepliesRefusedText(MODBUS_UNDRAWN_ANSWERS);
    const std::string refused2 = RepliesRefusedText(2), refused6 = RepliesRefusedText(6);
    const std::string babble = UnsentText(MODBUS_LINE_NOT_QUIET), unproven = UnsentText(MODBUS_NOT_PROVEN);
    const Results kCopies = {MODBUS_UNDRAWN_ANSWERS, MODBUS_UNDRAWN_ANSWERS, MODBUS_UNDRAWN_ANSWERS};
    const Results kException2 = {2, 2, 2};
    const Results kException6 = {6, 6, 6};
    const Results kBabble = {MODBUS_LINE_NOT_QUIET, MODBUS_NOT_PERFORMED};
    const Results kUnproven = {MODBUS_NOT_PROVEN, MODBUS_NOT_PERFORMED};
    struct Step {
        int seconds;
        Results results;
        std::string cause; // the fault the cycles show; empty: answered
        bool flaps = false; // every other second answered
    };
    struct Case {
        const char* what;
        std::vector<Step> history;
    };
    SelectResourceModule(Language::Russian, {});
    const Case cases[] = {
        {"copies, answered, then a lost frame and exception 2 on every read",
         {{90, kCopies, copies}, {32, kAnswered, ""}, {120, kException2, refused2}}},
        {"copies flapping, then exception 2 without a break", {{70, kCopies, copies, true}, {90, kException2, refused2}}},
        {"a refusal that goes on with another code", {{40, kException6, refused6}, {120, kException2, refused2}}},
        {"exception 6 flapping, then exception 2 flapping",
         {{70, kException6, refused6, true}, {120, kException2, refused2, true}}},
        {"a line not proven, then one that keeps sending", {{30, kUnproven, unproven}, {90, kBabble, babble}}},
        {"refused flapping for minutes, then silent", {{180, kException2, refused2, true}, {90, kSilent, kNoAnswer}}},
    };
    for (const Case& c : cases) {
        FaultJournal journal;
        std::vector<std::string> causeAt{""}; // by second
        long lastStart = 0;
        for (const Step& step : c.history) {
            lastStart = static_cast<long>(causeAt.size());
            for (int i = 0; i < step.seconds; ++i) {
                const bool answered = step.flaps && i % 2 == 1;
                journal.Cycle(answered ? kAnswered : step.results);
                causeAt.push_back(answered ? "" : step.cause);
            }
        }
        for (const Told& t : journal.told) {
            // A line that says a fault goes on names the fault of that second.
            if (t.text.rfind(kGoesOn, 0) == 0) {
                const std::string named = t.text.substr(t.text.find("): ") + 3);
                EXPECT_EQ(named, causeAt[static_cast<std::size_t>(t.second)])
                    << c.what << " at " << t.second << " s\n" << journal.Lines();
            }
            // Once the last cause is under way, a line that names a refusal
            // names its code, unless it tells one over.
            const std::string& last = c.history.back().cause;
            if (t.second >= lastStart && t.text.rfind(kOver, 0) != 0 &&
                t.text.find(LoadStr(kTextRepliesRefused)) != std::string::npos) {
                EXPECT_NE(t.text.find(last), std::string::npos) << c.what << "\n" << journal.Lines();
            }
        }
        // Every new cause is told at its first cycle, unless it was there
        // within the minute before (a flap).
        for (std::size_t second = 1; second < causeAt.size(); ++second) {
            const std::string& cause = causeAt[second];
            bool earlier = false;
            for (std::size_t back = second > 60 ? second - 60 : 1; back < second; ++back)
                earlier = earlier || causeAt[back] == cause;
            if (cause.empty() || earlier)
                continue;
            const bool started = std::any_of(journal.told.begin(), journal.told.end(), [&](const Told& t) {
                return t.second == static_cast<long>(second) && t.text == cause;
            });
            EXPECT_TRUE(started) << c.what << ": " << cause << " at " << second << " s\n" << journal.Lines();
        }
        // A cause that gave way to another is told over by the first cycle
        // of the other, or once it stayed away a minute.
        EXPECT_GE(journal.Count(kOver), 1) << c.what << "\n" << journal.Lines();
    }
}

TEST(WindowRunState, OnlyTheDeviceOrTheImageGivesCurrentValues)
{
    struct Case {
        const char* what;
        void (*reach)(WindowRunState&);
        bool current;
    };
    const Case cases[] = {
        {"off line", [](WindowRunState&) {}, false},
        {"connected", [](WindowRunState& r) { r.GoneOnline(); }, true},
        {"file mode", [](WindowRunState& r) { r.EnteredFileMode(); }, true},
        {"silent", [](WindowRunState& r) { r.GoneOnline(), r.JudgePollCycle(kSilent); }, false},
        {"refused", [](WindowRunState& r) { r.GoneOnline(), r.JudgePollCycle(kRefused); }, false},
        {"partly answered", [](WindowRunState& r) { r.GoneOnline(), r.JudgePollCycle(kPartly); }, true},
        {"poll stopped", [](WindowRunState& r) { r.GoneOnline(), r.PollStopped(); }, false},
        {"off line again", [](WindowRunState& r) { r.GoneOnline(), r.WentOffline(); }, false},
    };
    for (const Case& c : cases) {
        WindowRunState run;
        c.reach(run);
        EXPECT_EQ(run.ValuesCurrent(), c.current) << c.what;
    }
    WindowRunState stopped;
    stopped.GoneOnline();
    stopped.JudgePollCycle(kSilent);
    EXPECT_EQ(stopped.PollStopped().silentCycles, 1u) << "a stopped poll is no silence";
    EXPECT_TRUE(stopped.PollingStopped());
    EXPECT_FALSE(stopped.LinkDown());
}

// Every transition that changes what the views show tells every listener
// once, with the view before and after; one that changes nothing tells none.
TEST(WindowRunState, EveryChangeOfTheViewIsToldOnceToEveryListener)
{
    struct Told {
        RunView was, now;
    };
    struct Case {
        const char* what;
        void (*before)(WindowRunState&);
        void (*change)(WindowRunState&);
        bool told;
        LinkState link;
        bool pollRuns, retryWaits;
    };
    const auto online = [](WindowRunState& r) { r.GoneOnline(), r.FirstCycleBuilt(); };
    const Case cases[] = {
        {"going on line holds the poll until the first cycle", [](WindowRunState&) {},
         [](WindowRunState& r) { r.GoneOnline(); }, true, LinkState::Connected, false, false},
        {"the first cycle lets it run", [](WindowRunState& r) { r.GoneOnline(); },
         [](WindowRunState& r) { r.FirstCycleBuilt(); }, true, LinkState::Connected, true, false},
        {"an answered cycle while connected", online,
         [](WindowRunState& r) { r.JudgePollCycle(kAnswered); }, false, LinkState::Connected, true, false},
        {"an empty cycle", online, [](WindowRunState& r) { r.JudgePollCycle({}); }, false, LinkState::Connected,
         true, false},
        {"part of a cycle fails", online, [](WindowRunState& r) { r.JudgePollCycle(kPartly); }, true,
         LinkState::PartlyAnswered, true, false},
        {"the device falls silent", online, [](WindowRunState& r) { r.JudgePollCycle(kSilent); }, true,
         LinkState::Silent, true, false},
        {"its replies are refused", online, [](WindowRunState& r) { r.JudgePollCycle(kRefused); }, true,
         LinkState::Refused, true, false},
        {"the port is lost", online, [](WindowRunState& r) { r.JudgePollCycle(kLost); }, true, LinkState::Lost,
         true, false},
        {"off line from connected", online, [](WindowRunState& r) { r.WentOffline(); }, true, LinkState::OffLine,
         false, false},
        {"off line from silent", [](WindowRunState& r) { r.GoneOnline(), r.FirstCycleBuilt(), r.JudgePollCycle(kSilent); },
         [](WindowRunState& r) { r.WentOffline(); }, true, LinkState::OffLine, false, false},
        {"the cycle builder fails", online, [](WindowRunState& r) { r.PollStopped(); }, true,
         LinkState::PollStopped, false, false},
        {"an operation holds the poll", online, [](WindowRunState& r) { r.OperationStarted(true); }, true,
         LinkState::Connected, false, false},
        {"its end lets go", [](WindowRunState& r) { r.GoneOnline(), r.FirstCycleBuilt(), r.OperationStarted(true); },
         [](WindowRunState& r) { r.OperationEnded(); }, true, LinkState::Connected, true, false},
        {"an operation of its own holds nothing", online, [](WindowRunState& r) { r.OperationStarted(); }, false,
         LinkState::Connected, true, false},
        {"a failed worker holds the poll", online, [](WindowRunState& r) { r.WorkerFailed(); }, true,
         LinkState::Connected, false, false},
        {"a hold taken and let go off line", [](WindowRunState&) {}, [](WindowRunState& r) { static_cast<void>(r.HoldPoll()); },
         false, LinkState::OffLine, false, false},
        {"a page waits for the plan", [](WindowRunState&) {}, [](WindowRunState& r) { r.RetryWhenFree(4); }, true,
         LinkState::OffLine, false, true},
        {"the retry is taken", [](WindowRunState& r) { r.RetryWhenFree(4); },
         [](WindowRunState& r) { r.TakeRetry(); }, true, LinkState::OffLine, false, false},
        {"synchronous work drops a waiting retry", [](WindowRunState& r) { r.RetryClickWhenFree(); },
         [](WindowRunState& r) { r.EnterSyncWork(); }, true, LinkState::OffLine, false, false},
        {"file mode", [](WindowRunState&) {}, [](WindowRunState& r) { r.EnteredFileMode(); }, true,
         LinkState::FileMode, false, false},
    };
    for (const Case& c : cases) {
        WindowRunState run;
        c.before(run);
        std::vector<Told> first, second;
        run.Listen([&](const RunView& was, const RunView& now) { first.push_back({was, now}); });
        run.Listen([&](const RunView& was, const RunView& now) { second.push_back({was, now}); });
        const RunView before = run.View();
        c.change(run);
        ASSERT_EQ(first.size(), c.told ? 1u : 0u) << c.what;
        EXPECT_EQ(second.size(), first.size()) << c.what;
        EXPECT_EQ(run.Link(), c.link) << c.what;
        EXPECT_EQ(run.PollRuns(), c.pollRuns) << c.what;
        EXPECT_EQ(run.View().retryWaits, c.retryWaits) << c.what;
        if (c.told) {
            EXPECT_EQ(first[0].was, before) << c.what;
            EXPECT_EQ(first[0].now, run.View()) << c.what;
        }
    }
}

// Each holder lets go of its own hold only: the poll runs again once the last
// has let go, whichever that is. The holds that go with the run's own
// transitions (the identification, an operation, a failed worker) count
// beside the tokens.
TEST(WindowRunState, ThePollRunsAgainOnlyOnceEveryHolderHasLetGo)
{
    OnLine on;
    WindowRunState& run = on.run;
    std::vector<bool> told;
    run.Listen([&](const RunView&, const RunView& now) { told.push_back(now.pollRuns); });

    PollHold modal = run.HoldPoll(), tool = run.HoldPoll();
    EXPECT_FALSE(run.PollRuns());
    modal.Release();
    modal.Release(); // again: nothing
    EXPECT_FALSE(modal.Holds());
    EXPECT_FALSE(run.PollRuns()) << "the tool holds";
    {
        PollHold moved = std::move(tool);
        EXPECT_FALSE(tool.Holds());
        EXPECT_TRUE(moved.Holds());
        EXPECT_FALSE(run.PollRuns());
    }
    EXPECT_TRUE(run.PollRuns()) << "let go with its last owner";
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    // A token and an operation that holds, let go in either order.
    PollHold page = run.HoldPoll();
    run.OperationStarted(true);
    page = PollHold{};
    EXPECT_FALSE(run.PollRuns()) << "the operation holds";
    run.OperationEnded();
    EXPECT_TRUE(run.PollRuns());
    page = run.HoldPoll();
    run.OperationStarted(true);
    EXPECT_TRUE(run.SetOperationAside());
    EXPECT_FALSE(run.PollRuns()) << "an operation set aside keeps its hold";
    run.OperationEnded();
    EXPECT_FALSE(run.PollRuns()) << "the page holds";
    page.Release();
    EXPECT_TRUE(run.PollRuns());

    // Going off line and on again: the identification holds until its first
    // cycle, beside a hold taken before.
    PollHold modalAcross = run.HoldPoll();
    run.WentOffline();
    run.GoneOnline();
    run.FirstCycleBuilt();
    EXPECT_FALSE(run.PollRuns()) << "the modal form holds";
    modalAcross.Release();
    EXPECT_TRUE(run.PollRuns());
    run.WentOffline();
    run.GoneOnline();
    EXPECT_FALSE(run.PollRuns()) << "no first cycle yet";
    run.FirstCycleBuilt();
    EXPECT_TRUE(run.PollRuns());

    // A failed worker's hold outlasts every other: nothing reaches the device again.
    run.WorkerFailed();
    run.WentOffline();
    run.GoneOnline();
    run.FirstCycleBuilt();
    EXPECT_FALSE(run.PollRuns());
}

// An operation runs from its start until its end, however it ends; the
// operation timer follows it. A modal form sets it aside and puts it back,
// nested forms too; one that ended meanwhile is not brought back.
TEST(WindowRunState, TheOperationRunsUntilItEndsAndModalFormsSetItAside)
{
    WindowRunState run;
    std::vector<bool> timer;
    run.FollowOperation([&](bool runs) { timer.push_back(runs); });
    EXPECT_FALSE(run.OperationRuns());
    EXPECT_FALSE(run.SetOperationAside());
    run.OperationStarted();
    EXPECT_TRUE(run.OperationRuns());
    const bool outer = run.SetOperationAside();
    const bool inner = run.SetOperationAside();
    EXPECT_TRUE(outer);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(run.OperationRuns());
    run.PutOperationBack(inner);
    EXPECT_FALSE(run.OperationRuns());
    run.PutOperationBack(outer);
    EXPECT_TRUE(run.OperationRuns());

    const bool ran = run.SetOperationAside();
    run.OperationEnded(); // the form went off line
    run.PutOperationBack(ran);
    EXPECT_FALSE(run.OperationRuns());
    EXPECT_EQ(timer, (std::vector<bool>{true, false, true, false}));
}

TEST(WindowRunState, TheSwitchAndTheWaitingWorkAreNamedTransitions)
{
    WindowRunState run;
    EXPECT_FALSE(run.OfflineWhenNoAnswer());
    run.SetOfflineWhenNoAnswer(true);
    EXPECT_TRUE(run.OfflineWhenNoAnswer());

    int calls = 0;
    EXPECT_TRUE(run.DeferCallUnlessWaiting([&](TObject*) { ++calls; }));
    EXPECT_FALSE(run.DeferCallUnlessWaiting([&](TObject*) { calls += 10; })) << "the first waits on";
    TNotifyEvent call = run.TakeDeferredCall();
    ASSERT_TRUE(call);
    call(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(run.TakeDeferredCall());

    EXPECT_TRUE(run.EnterOpTick());
    EXPECT_FALSE(run.EnterOpTick()) << "not from inside its own handling";
    run.LeaveOpTick();
    EXPECT_TRUE(run.EnterOpTick());

    run.ReconnectWhenDone();
    EXPECT_TRUE(run.ReconnectPending());
    EXPECT_TRUE(run.TakeReconnect());
    EXPECT_FALSE(run.ReconnectPending());
    run.SkipNextTreeClick(true);
    EXPECT_TRUE(run.TakeTreeClickSkip());
    EXPECT_FALSE(run.TakeTreeClickSkip());
    run.ReportPollListLater();
    EXPECT_TRUE(run.TakePollListReport());
    EXPECT_FALSE(run.PollListReportPending());
    run.AskOffline();
    EXPECT_TRUE(run.OfflineAsked());
    run.ForgetOfflineAsked();
    EXPECT_FALSE(run.OfflineAsked());

    // A modal form sets the retry aside and puts it back.
    run.RetryWhenFree(7);
    const std::optional<int> aside = run.SetRetryAside();
    EXPECT_FALSE(run.View().retryWaits);
    run.PutRetryBack(aside);
    EXPECT_EQ(run.TakeRetry(), 7);
}

TEST(WindowRunState, TheLaterPageChoiceWins)
{
    WindowRunState run;
    run.ShowAfterRead(6);
    run.RetryWhenFree(9); // the plan is still busy with page 6's read
    EXPECT_EQ(run.TakePageToShow(), 0) << "page 6 is no longer shown when its read ends";
    EXPECT_EQ(run.TakeRetry(), 9);
    EXPECT_FALSE(run.TakeRetry());

    run.RetryClickWhenFree();
    EXPECT_EQ(run.TakeRetry(), WindowRunState::kRetryClick);
    run.RetryWhenFree(3);
    run.CancelRetry();
    run.ShowAfterRead(3);
    EXPECT_EQ(run.TakePageToShow(), 3);
    EXPECT_EQ(run.TakePageToShow(), 0);
}

#ifndef NDEBUG
TEST(WindowRunStateDeathTest, ImpossiblePairsAreRefusedInDebugBuilds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            WindowRunState run;
            run.RetryWhenFree(4);
            run.ShowAfterRead(5);
        },
        "retry");
    EXPECT_DEATH(
        {
            WindowRunState run;
            run.GoneOnline();
            run.PollStopped();
            run.JudgePollCycle(kSilent);
        },
        "not polling");
    EXPECT_DEATH(
        {
            WindowRunState run;
            run.JudgePollCycle(kAnswered);
        },
        "not polling");
}
#endif

} // namespace
