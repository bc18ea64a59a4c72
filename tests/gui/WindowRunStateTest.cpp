// The window's run state on its own: which values count as current, how a
// judged cycle moves the link, how the poll's repeated faults are told once
// and counted (also when they flap), the one change notification, the holds
// on the poll and the operation beside it, and the page waiting for a read
// against the one waiting for the plan.
#include <gtest/gtest.h>

#include <vector>

#include "app/WindowRunState.h"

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
    WindowRunState run;
    EXPECT_FALSE(run.ValuesCurrent());
    run.GoneOnline();
    EXPECT_TRUE(run.ValuesCurrent());
    const std::uint32_t firstSpell = run.CurrentSpell();

    EXPECT_TRUE(run.JudgePollCycle(kSilent).silenceStarted) << "the first silent cycle is news";
    EXPECT_TRUE(run.TakeUnansweredCycle());
    EXPECT_FALSE(run.TakeUnansweredCycle()) << "taken once";
    EXPECT_FALSE(run.JudgePollCycle(kSilent).silenceStarted);
    EXPECT_TRUE(run.JudgePollCycle(kSilent).unanswered);
    EXPECT_EQ(run.Link(), LinkState::Silent);
    EXPECT_FALSE(run.ValuesCurrent());
    EXPECT_TRUE(run.LinkDown());

    const PollVerdict back = run.JudgePollCycle(kAnswered);
    EXPECT_EQ(back.ended.silentCycles, 3u);
    EXPECT_FALSE(back.unanswered);
    EXPECT_TRUE(run.ValuesCurrent());
    EXPECT_NE(run.CurrentSpell(), firstSpell) << "a trend breaks its line over the silence";
    EXPECT_FALSE(run.JudgePollCycle(kAnswered).ended.silentCycles) << "no silence, nothing to end";

    // Off line ends a silence too, with its count.
    run.JudgePollCycle(kSilent);
    run.JudgePollCycle(kSilent);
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

// A device that sends bytes every time is not silent: its replies are told
// as refused, with the code of the first; one request without any reply
// makes the cycle a silence again.
TEST(WindowRunState, RepliesThatArriveButAreRefusedAreNoSilence)
{
    struct Case {
        const char* what;
        Results results;
        LinkState link;
        bool silence, refusal;
        ModbusResult told;
    };
    const Case cases[] = {
        {"one byte too many", kRefused, LinkState::Refused, false, true, MODBUS_REPLY_TOO_LONG},
        {"a device exception", {2, 2}, LinkState::Refused, false, true, 2},
        {"out of step", {MODBUS_OUT_OF_STEP, MODBUS_LINE_NOT_QUIET}, LinkState::Refused, false, true,
         MODBUS_OUT_OF_STEP},
        {"garbage and no reply", {MODBUS_BAD_CRC, MODBUS_NO_REPLY}, LinkState::Silent, true, false, MODBUS_OK},
        {"nothing at all", kSilent, LinkState::Silent, true, false, MODBUS_OK},
    };
    for (const Case& c : cases) {
        OnLine on;
        const PollVerdict verdict = on.Judge(c.results);
        EXPECT_TRUE(verdict.unanswered) << c.what;
        EXPECT_EQ(on.run.Link(), c.link) << c.what;
        EXPECT_EQ(verdict.silenceStarted, c.silence) << c.what;
        EXPECT_EQ(verdict.refusalStarted, c.refusal) << c.what;
        if (c.refusal) {
            EXPECT_EQ(verdict.refusal, c.told) << c.what;
            EXPECT_EQ(on.run.View().refusal, c.told) << c.what;
        }
        EXPECT_FALSE(on.run.ValuesCurrent()) << c.what;
    }

    // Refused replies end, counted and named as told, when the device is understood again.
    OnLine on;
    on.Judge(kRefused);
    on.Judge(kRefused);
    const PollVerdict back = on.Judge(kAnswered);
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
    WindowRunState run;
    run.GoneOnline();
    run.PollCycleStarted(1.0);
    EXPECT_TRUE(run.PollTickLate());
    EXPECT_FALSE(run.PollTickLate());
    EXPECT_TRUE(run.PollTickOverBudget());
    const PollVerdict late = run.JudgePollCycle(kPartly);
    EXPECT_FALSE(late.ended.lateTicks) << "the cycle that was late does not end it";
    EXPECT_TRUE(late.partialStarted);

    run.PollCycleStarted(2.0);
    EXPECT_FALSE(run.PollTickLate()) << "still the same run of late cycles";
    const PollVerdict stillFailing = run.JudgePollCycle(kPartly);
    EXPECT_FALSE(stillFailing.partialStarted);
    EXPECT_FALSE(stillFailing.ended.lateTicks);
    EXPECT_EQ(stillFailing.ended.overBudgetTicks, 1u) << "this cycle kept to its budget";
    EXPECT_FALSE(stillFailing.ended.partialCycles);

    run.PollCycleStarted(3.0);
    const PollVerdict clean = run.JudgePollCycle(kAnswered);
    EXPECT_EQ(clean.ended.lateTicks, 3u);
    EXPECT_EQ(clean.ended.partialCycles, 2u);
    EXPECT_FALSE(clean.ended.overBudgetTicks);
    EXPECT_EQ(run.PollCycleStart(), 3.0) << "the cycle judged last";
    run.PollCycleStarted(4.0);
    EXPECT_EQ(run.PollCycleStart(), 3.0) << "a cycle under way has read nothing yet";

    // Off line ends whatever is under way.
    run.PollTickLate();
    EXPECT_EQ(run.WentOffline().lateTicks, 1u);
}

TEST(WindowRunState, RepliesLaterThanTheAnswerWaitAreToldOnceUntilACycleHasNone)
{
    OnLine on;
    const PollVerdict first = on.Judge({MODBUS_OK, MODBUS_OUT_OF_STEP, MODBUS_OUT_OF_STEP});
    EXPECT_TRUE(first.lateRepliesStarted);
    EXPECT_EQ(first.outOfStep, 2u);
    EXPECT_FALSE(on.Judge({MODBUS_OUT_OF_STEP, MODBUS_OK}).lateRepliesStarted);
    EXPECT_EQ(on.Judge(kAnswered).ended.lateReplyCycles, 2u);
}

// A fault that keeps starting and stopping: the first start and end are told;
// a start less than a minute after the last end is not; while it flaps its
// count is told at most once a minute, and once it keeps away a minute.
TEST(WindowRunState, AFlappingFaultIsCountedNotRetold)
{
    OnLine on;
    int starts = 0, countLines = 0;
    unsigned counted = 0;
    const auto judge = [&](const Results& results, std::chrono::seconds later) {
        const PollVerdict verdict = on.Judge(results, later);
        starts += verdict.silenceStarted;
        if (verdict.ended.silentCycles) {
            ++countLines;
            counted += *verdict.ended.silentCycles;
        }
    };
    // Two minutes of a device that answers every other cycle, one cycle a second.
    for (int i = 0; i < 60; ++i) {
        judge(kSilent, std::chrono::seconds{1});
        judge(kAnswered, std::chrono::seconds{1});
    }
    EXPECT_EQ(starts, 1) << "told when it started, not at every return";
    EXPECT_GE(countLines, 2);
    EXPECT_LE(countLines, 3) << "one count line a minute at most";
    // A minute of quiet tells what still waited.
    judge(kAnswered, std::chrono::seconds{61});
    EXPECT_EQ(counted, 60u) << "every silent cycle counted once";

    // Long after, it is news again.
    judge(kSilent, std::chrono::seconds{120});
    EXPECT_EQ(starts, 2);

    // Off line tells whatever is counted, at once.
    OnLine off;
    off.Judge(kSilent);
    off.Judge(kAnswered);
    off.Judge(kSilent);
    off.Judge(kAnswered);
    EXPECT_EQ(off.run.WentOffline().silentCycles, 1u) << "the flapping return, not yet told";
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
