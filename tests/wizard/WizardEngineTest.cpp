/*
 * Drives a wizard engine through scripted moves and checks the answer, the current stage and the
 * exact events its watcher heard. The recording watcher logs an event and can veto it by clearing
 * the result flag, which is how refusals are staged. The scripted test makes a fresh engine and
 * watcher for each script. The other tests share the fixture's pair, usually prepared by Build,
 * which must run before Start.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/Assert.h"
#include "lib/MyWizard/WizardEngine.h"

namespace {
// Comparing whole vectors of these checks the order and the number of events, so an extra or
// swapped notification fails a test.
struct Heard {
    unsigned stage;
    int event;
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Lives in the namespace of Heard so that GoogleTest finds it by argument-dependent lookup and
// prints a mismatch as {0,1} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h)
{
    return out << "{" << h.stage << "," << h.event << "}";
}

// Records every event and refuses those it was told to refuse.
class RecordingWatcher : public IWizardWatcher {
public:
    void OnStageEvent(TWizardStage* stage, TWizardEvent event, bool* result) override
    {
        // Logged before the refusal check, so a refused event still shows up in heard.
        heard.push_back({stage->GetId(), event.GetCode()});
        // The flag is only ever cleared here. An accepted event leaves the value the caller put
        // there.
        if (refuse.count({stage->GetId(), event.GetCode()}))
            *result = false;
    }
    std::vector<Heard> heard;
    std::set<std::pair<unsigned, int>> refuse;
};

TWizardStage MakeStage(unsigned id)
{
    return TWizardStage(id, TWizardStageInfo("t", "s", "d", int(id), TButtonsCaptions("b", "n", "c")),
                        TButtonsState{true, true, true}, TWizardStageStatus{});
}

class WizardEngineTest : public ::testing::Test {
protected:
    // Stages get the ids 0 to count - 1. Disabling comes after adding because an unknown id
    // changes nothing, and renumbering comes last so that the numbers take the disabled stages
    // into account.
    void Build(unsigned count, std::initializer_list<unsigned> disabled = {})
    {
        for (unsigned id = 0; id < count; ++id)
            engine.AddStage(MakeStage(id));
        for (unsigned id : disabled)
            engine.EnableStage(id, false);
        engine.RenumberStages();
        engine.SetWatcher(&watcher);
    }
    // Ids here start at 0, so -1 can't be mistaken for a stage.
    int Current() { return engine.GetCurrentStage() ? int(engine.GetCurrentStage()->GetId()) : -1; }

    // Declared before the engine, which is given its address: members are destroyed in reverse
    // order, so the watcher outlives the engine.
    RecordingWatcher watcher;
    TWizardEngine engine;
};

constexpr int E = TWizardEvent::StageEntered, B = TWizardEvent::StageLeftByBack,
              N = TWizardEvent::StageLeftByNext, X = TWizardEvent::WizardExit;

struct Step {
    char move;    // 'N'ext, 'B'ack, 'X' exit, 'R'estart
    bool result;  // what the move answers
    int current;  // the current stage after it
    std::vector<Heard> heard;
};

// The steps of one script run on the same engine, so each step starts from the stage the step
// before it left current.
struct Script {
    const char* name;
    unsigned count;
    std::vector<unsigned> disabled;
    std::set<std::pair<unsigned, int>> refuse;
    std::vector<Step> steps;
};
} // namespace

// An accepted move is heard twice, first by the stage left and then by the stage entered. A
// refused leaving stops after one event; a refused entry gives both and puts the old stage back. A
// move with nowhere to go still tells the current stage that it is being left, but answers false.
// With 2, 6, 7 and 8 of ten stages disabled, Next from 5 lands on 9 and Back from 9 returns to 5.
TEST_F(WizardEngineTest, MoveScripts)
{
    const std::vector<Script> scripts = {
        {"forward to the end and past it", 3, {}, {},
         {{'N', true, 1, {{0, N}, {1, E}}},
          {'N', true, 2, {{1, N}, {2, E}}},
          {'N', false, 2, {{2, N}}}}},
        {"back from the first stage", 3, {}, {}, {{'B', false, 0, {{0, B}}}}},
        {"forward and back", 3, {}, {},
         {{'N', true, 1, {{0, N}, {1, E}}}, {'B', true, 0, {{1, B}, {0, E}}}}},
        {"leaving refused: nobody is entered", 3, {}, {{0, N}}, {{'N', false, 0, {{0, N}}}}},
        {"entry refused: the old stage is current again and hears nothing more", 3, {}, {{1, E}},
         {{'N', false, 0, {{0, N}, {1, E}}}}},
        {"exit and restart keep the stage", 3, {}, {{1, X}},
         {{'N', true, 1, {{0, N}, {1, E}}},
          {'X', false, 1, {{1, X}}},
          {'R', true, 1, {{1, E}}}}},
        {"disabled stages skipped both ways", 10, {2, 6, 7, 8}, {},
         {{'N', true, 1, {{0, N}, {1, E}}},
          {'N', true, 3, {{1, N}, {3, E}}},
          {'N', true, 4, {{3, N}, {4, E}}},
          {'N', true, 5, {{4, N}, {5, E}}},
          {'N', true, 9, {{5, N}, {9, E}}},
          {'B', true, 5, {{9, B}, {5, E}}},
          {'B', true, 4, {{5, B}, {4, E}}},
          {'B', true, 3, {{4, B}, {3, E}}},
          {'B', true, 1, {{3, B}, {1, E}}}}},
        {"first stage disabled: start on the second, back goes nowhere", 3, {0}, {},
         {{'B', false, 1, {{1, B}}}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        RecordingWatcher w;
        w.refuse = script.refuse;
        TWizardEngine e(&w);
        for (unsigned id = 0; id < script.count; ++id)
            e.AddStage(MakeStage(id));
        // RenumberStages is not called here: moves are expected to skip disabled stages without
        // it.
        for (unsigned id : script.disabled)
            e.EnableStage(id, false);
        ASSERT_TRUE(e.Start());
        // Start has already reported entering the first enabled stage. Without this the first step
        // would be charged with that event.
        w.heard.clear();
        for (std::size_t i = 0; i < script.steps.size(); ++i) {
            const Step& step = script.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " " + step.move);
            // Any letter other than N, B or X restarts the current stage.
            bool result = step.move == 'N' ? e.Next() : step.move == 'B' ? e.Back()
                        : step.move == 'X' ? e.Exit() : e.RestartCurrentStage();
            EXPECT_EQ(result, step.result);
            // Fatal because the next check dereferences the pointer; a null ends the whole test,
            // remaining scripts included.
            ASSERT_NE(e.GetCurrentStage(), nullptr);
            EXPECT_EQ(int(e.GetCurrentStage()->GetId()), step.current);
            EXPECT_EQ(w.heard, step.heard);
            w.heard.clear();
        }
    }
}

TEST_F(WizardEngineTest, StartEntersFirstEnabledStage)
{
    Build(4, {0});
    EXPECT_TRUE(engine.Start());
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(watcher.heard, (std::vector<Heard>{{1, E}}));
}

// With no current stage there is nothing to report about, so each move must answer false without
// reaching the watcher.
TEST_F(WizardEngineTest, NothingEnabledMeansNoStageAndNoWatcherCall)
{
    Build(3, {0, 1, 2});
    EXPECT_FALSE(engine.Start());
    EXPECT_EQ(engine.GetCurrentStage(), nullptr);
    EXPECT_FALSE(engine.Next());
    EXPECT_FALSE(engine.Back());
    EXPECT_FALSE(engine.Exit());
    EXPECT_FALSE(engine.RestartCurrentStage());
    EXPECT_TRUE(watcher.heard.empty());
}

// Adds its stages by hand because Build would attach the recording watcher.
TEST_F(WizardEngineTest, WithoutWatcherEveryMoveIsAccepted)
{
    engine.AddStage(MakeStage(0));
    engine.AddStage(MakeStage(1));
    EXPECT_TRUE(engine.Start());
    EXPECT_TRUE(engine.Next());
    EXPECT_EQ(Current(), 1);
    EXPECT_TRUE(engine.Exit());
}

// Disabling a stage leaves the numbers and the enabled count stale until RenumberStages runs. Then
// disabled stages get 0 and the enabled ones count up from 1, so stage 9 goes from number 10 to 6
// once four stages before it are out.
TEST_F(WizardEngineTest, NumbersFollowOnlyRenumbering)
{
    Build(10);
    EXPECT_EQ(engine.GetEnabledStagesCount(), 10);
    for (unsigned id : {2u, 6u, 7u, 8u})
        engine.EnableStage(id, false);
    engine.EnableStage(42, false); // no such stage: nothing changes
    EXPECT_EQ(engine.GetEnabledStagesCount(), 10);
    EXPECT_EQ(engine.FindStage(9)->GetNumber(), 10);

    engine.RenumberStages();
    EXPECT_EQ(engine.GetEnabledStagesCount(), 6);
    const int expected[10] = {1, 2, 0, 3, 4, 5, 0, 0, 0, 6};
    for (unsigned id = 0; id < 10; ++id)
        EXPECT_EQ(engine.FindStage(id)->GetNumber(), expected[id]) << "stage " << id;
    EXPECT_EQ(engine.FindStage(10), nullptr);
}

// The watcher must be handed the engine's own stage and not a copy, or the mark would be lost.
// Next leaves stage 0 and only enters stage 1, so just the first is marked.
TEST_F(WizardEngineTest, WatcherMayChangeStageInPlace)
{
    class DoneMarker : public IWizardWatcher {
        void OnStageEvent(TWizardStage* stage, TWizardEvent event, bool*) override
        {
            if (event.GetCode() == TWizardEvent::StageLeftByNext)
                stage->GetStatus().done = true;
        }
    } marker;
    Build(2);
    // Replaces the recording watcher that Build attached.
    engine.SetWatcher(&marker);
    engine.Start();
    engine.Next();
    EXPECT_TRUE(engine.FindStage(0)->GetStatus().done);
    EXPECT_FALSE(engine.FindStage(1)->GetStatus().done);
}

// Ninety-nine additions would force a contiguous container to move its elements, leaving a plain
// pointer to the current stage dangling. The current stage must survive that, and the late stages
// must be reachable by Next.
TEST_F(WizardEngineTest, StageAddedAfterStartKeepsCurrentStageValid)
{
    Build(1);
    engine.Start();
    for (unsigned id = 1; id < 100; ++id)
        engine.AddStage(MakeStage(id));
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(engine.Next());
    EXPECT_EQ(Current(), 1);
}

TEST_F(WizardEngineTest, UnknownEventIsAnImpossibleState)
{
    Build(1);
    engine.Start();
    try {
        engine.Notify(TWizardEvent(4));
        // Records a failure and returns; it throws nothing, so the handler below sees only the
        // assertion's own exception.
        FAIL() << "no assertion";
    } catch (const AssertionFailure& failure) {
        EXPECT_EQ(failure.Expression(), "false");
        EXPECT_EQ(failure.File(), "lib\\MyWizard\\wizard");
        EXPECT_EQ(failure.Line(), 190);
    }
}
