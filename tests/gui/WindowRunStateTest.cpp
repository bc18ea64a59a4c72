// The window's run state on its own: which values count as current, how the
// poll's repeated faults are told once and counted, and the page waiting for
// a read against the one waiting for the plan.
#include <gtest/gtest.h>

#include "app/WindowRunState.h"

namespace {

TEST(WindowRunState, ASilenceIsToldOnceCountedAndEndedByAnswersOrGoingOffLine)
{
    WindowRunState run;
    EXPECT_FALSE(run.ValuesCurrent());
    run.GoneOnline();
    EXPECT_TRUE(run.ValuesCurrent());
    const std::uint32_t firstSpell = run.CurrentSpell();

    EXPECT_TRUE(run.CycleUnanswered(false)) << "the first silent cycle is news";
    EXPECT_TRUE(run.TakeUnansweredCycle());
    EXPECT_FALSE(run.TakeUnansweredCycle()) << "taken once";
    EXPECT_FALSE(run.CycleUnanswered(false));
    EXPECT_FALSE(run.CycleUnanswered(false));
    EXPECT_EQ(run.Link(), LinkState::Silent);
    EXPECT_FALSE(run.ValuesCurrent());
    EXPECT_TRUE(run.LinkDown());

    const EndedPollFaults back = run.CycleAnswered();
    EXPECT_EQ(back.silentCycles, 3u);
    EXPECT_TRUE(run.ValuesCurrent());
    EXPECT_NE(run.CurrentSpell(), firstSpell) << "a trend breaks its line over the silence";
    EXPECT_FALSE(run.CycleAnswered().silentCycles) << "no silence, nothing to end";

    // Off line ends a silence too, with its count.
    run.CycleUnanswered(false);
    run.CycleUnanswered(false);
    EXPECT_EQ(run.WentOffline().silentCycles, 2u);
    EXPECT_EQ(run.Link(), LinkState::OffLine);
    EXPECT_FALSE(run.TakeUnansweredCycle()) << "nothing of the last session waits";
}

TEST(WindowRunState, ALostPortIsToldByTheLinkNotAsASilence)
{
    WindowRunState run;
    run.GoneOnline();
    EXPECT_FALSE(run.CycleUnanswered(true));
    EXPECT_EQ(run.Link(), LinkState::Lost);
    EXPECT_FALSE(run.ValuesCurrent());
    EXPECT_FALSE(run.WentOffline().silentCycles);

    // A silence that turns into a lost port still ends with its count.
    run.GoneOnline();
    EXPECT_TRUE(run.CycleUnanswered(false));
    EXPECT_FALSE(run.CycleUnanswered(true));
    EXPECT_EQ(run.WentOffline().silentCycles, 2u);
}

TEST(WindowRunState, LateAndPartlyAnsweredCyclesEndWithTheFirstCycleWithoutThem)
{
    WindowRunState run;
    run.GoneOnline();
    run.PollCycleStarted(1.0);
    EXPECT_TRUE(run.PollTickLate());
    EXPECT_FALSE(run.PollTickLate());
    EXPECT_TRUE(run.PollTickOverBudget());
    EXPECT_FALSE(run.PollCycleEnded(true).lateTicks) << "the cycle that was late does not end it";
    EXPECT_TRUE(run.PollCyclePartlyAnswered());

    run.PollCycleStarted(2.0);
    EXPECT_FALSE(run.PollTickLate()) << "still the same run of late cycles";
    EXPECT_FALSE(run.PollCyclePartlyAnswered());
    const EndedPollFaults stillFailing = run.PollCycleEnded(true);
    EXPECT_FALSE(stillFailing.lateTicks);
    EXPECT_EQ(stillFailing.overBudgetTicks, 1u) << "this cycle kept to its budget";
    EXPECT_FALSE(stillFailing.partialCycles);

    run.PollCycleStarted(3.0);
    const EndedPollFaults clean = run.PollCycleEnded(false);
    EXPECT_EQ(clean.lateTicks, 3u);
    EXPECT_EQ(clean.partialCycles, 2u);
    EXPECT_FALSE(clean.overBudgetTicks);
    EXPECT_EQ(run.PollCycleStart(), 3.0);

    // Off line ends whatever is under way.
    run.PollTickLate();
    EXPECT_EQ(run.WentOffline().lateTicks, 1u);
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
        {"silent", [](WindowRunState& r) { r.GoneOnline(), r.CycleUnanswered(false); }, false},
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
    stopped.CycleUnanswered(false);
    EXPECT_EQ(stopped.PollStopped().silentCycles, 1u) << "a stopped poll is no silence";
    EXPECT_TRUE(stopped.PollingStopped());
    EXPECT_FALSE(stopped.LinkDown());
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
            run.CycleUnanswered(false);
        },
        "not polling");
    EXPECT_DEATH(
        {
            WindowRunState run;
            run.CycleAnswered();
        },
        "not polling");
}
#endif

} // namespace
