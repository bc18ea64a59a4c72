/*
 * Moves a cursor through a table of stages and asks the watcher about each step. Next and Back
 * pick the neighbouring enabled stage and leave the rest to Move, which sends a leave event,
 * shifts currentStage_ and sends an enter event; a refusal at either point leaves the cursor where
 * it was. Stages are added first, then Start sets the cursor; until then Notify answers false.
 */
#include "lib/MyWizard/WizardEngine.h"

#include <algorithm>

#include "lib/Assert.h"

namespace {
// The place an impossible event is reported from, so that reports of this
// engine read the same wherever it was built.
constexpr const char* kEngineSource = "lib\\MyWizard\\wizard";
constexpr int kUnknownEventLine = 190;
} // namespace

void TWizardEngine::AddStage(const TWizardStage& stage)
{
    // Growing the table would leave the current stage pointing at freed memory.
    const TWizardStage* oldData = stages_.data();
    const auto currentIndex = currentStage_ ? currentStage_ - oldData : 0;
    // push_back may move the whole table, so stage pointers that callers got from FindStage or
    // GetCurrentStage may not survive this call.
    stages_.push_back(stage);
    if (currentStage_)
        currentStage_ = stages_.data() + currentIndex;
}

TWizardStage* TWizardEngine::FindStage(unsigned id)
{
    auto it = std::find_if(stages_.begin(), stages_.end(), [id](const TWizardStage& s) { return s.GetId() == id; });
    return it == stages_.end() ? nullptr : &*it;
}

void TWizardEngine::EnableStage(unsigned id, bool enabled)
{
    if (TWizardStage* stage = FindStage(id))
        stage->GetStatus().enabled = enabled;
}

void TWizardEngine::RenumberStages()
{
    int number = 0;
    // With stages enabled, disabled, enabled the numbers become 1, 0, 2 and the count 2.
    for (TWizardStage& stage : stages_)
        stage.SetNumber(stage.GetStatus().enabled ? ++number : 0);
    enabledStagesCount_ = number;
}

TWizardStage* TWizardEngine::FirstEnabledStage()
{
    auto it = std::find_if(stages_.begin(), stages_.end(), [](const TWizardStage& s) { return s.GetStatus().enabled; });
    return it == stages_.end() ? nullptr : &*it;
}

TWizardStage* TWizardEngine::NextEnabledStage(const TWizardStage& stage)
{
    auto row = std::find_if(stages_.begin(), stages_.end(),
                            [&](const TWizardStage& s) { return s.GetId() == stage.GetId(); });
    if (row == stages_.end())
        return nullptr;
    auto it = std::find_if(row + 1, stages_.end(), [](const TWizardStage& s) { return s.GetStatus().enabled; });
    return it == stages_.end() ? nullptr : &*it;
}

TWizardStage* TWizardEngine::PreviousEnabledStage(const TWizardStage& stage)
{
    auto row = std::find_if(stages_.begin(), stages_.end(),
                            [&](const TWizardStage& s) { return s.GetId() == stage.GetId(); });
    // The iterator steps back before it is read, so a stage is not its own predecessor and the
    // first row gives nullptr.
    for (auto it = row; it != stages_.begin();) {
        --it;
        if (it->GetStatus().enabled)
            return &*it;
    }
    return nullptr;
}

bool TWizardEngine::Start()
{
    currentStage_ = FirstEnabledStage();
    return Notify(TWizardEvent(TWizardEvent::StageEntered));
}

bool TWizardEngine::Move(TWizardEvent leaveEvent, TWizardStage* target)
{
    // The leave event goes out while currentStage_ is still the old stage. A null target is not
    // tested first: at the last stage Next still sends this event, then the enter event fails for
    // want of a current stage and the cursor goes back.
    if (!Notify(leaveEvent))
        return false;
    TWizardStage* left = currentStage_;
    currentStage_ = target;
    if (Notify(TWizardEvent(TWizardEvent::StageEntered)))
        return true;
    // The stage we came from has already heard that it is left; it hears nothing more.
    currentStage_ = left;
    return false;
}

bool TWizardEngine::Next()
{
    TWizardStage* target = currentStage_ ? NextEnabledStage(*currentStage_) : nullptr;
    return Move(TWizardEvent(TWizardEvent::StageLeftByNext), target);
}

bool TWizardEngine::Back()
{
    TWizardStage* target = currentStage_ ? PreviousEnabledStage(*currentStage_) : nullptr;
    return Move(TWizardEvent(TWizardEvent::StageLeftByBack), target);
}

bool TWizardEngine::Exit()
{
    return Notify(TWizardEvent(TWizardEvent::WizardExit));
}

bool TWizardEngine::RestartCurrentStage()
{
    // No leave event comes before this repeated entry.
    return Notify(TWizardEvent(TWizardEvent::StageEntered));
}

bool TWizardEngine::Notify(TWizardEvent event)
{
    if (!currentStage_)
        return false;
    if (event.GetCode() > TWizardEvent::WizardExit)
        throw AssertionFailure("false", kEngineSource, kUnknownEventLine);
    // A watcher that leaves the flag alone accepts the event.
    bool result = true;
    if (watcher_)
        watcher_->OnStageEvent(currentStage_, event, &result);
    return result;
}
