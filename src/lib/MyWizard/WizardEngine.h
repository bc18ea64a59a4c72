#pragma once
// A window-free engine for step-by-step wizards: an ordered table of stages,
// a cursor that moves among the enabled ones, and one watcher that hears of
// every move and may refuse it. Used on the GUI thread only.
//
// The current stage points into the table, so every stage is added before
// Start. A refused or impossible move returns false and leaves the stage that
// was current before the call.
#include <vector>

#include "lib/MyWizard/WizardEvent.h"
#include "lib/MyWizard/WizardStage.h"
#include "lib/MyWizard/WizardWatcher.h"

class TWizardEngine {
public:
    explicit TWizardEngine(IWizardWatcher* watcher = nullptr) : watcher_(watcher) {}
    virtual ~TWizardEngine() = default;
    TWizardEngine(const TWizardEngine&) = delete;
    TWizardEngine& operator=(const TWizardEngine&) = delete;

    void SetWatcher(IWizardWatcher* watcher) { watcher_ = watcher; } // not owned
    void AddStage(const TWizardStage& stage);
    TWizardStage* FindStage(unsigned id);
    // Numbers are left alone: RenumberStages follows when the count matters.
    void EnableStage(unsigned id, bool enabled);
    void RenumberStages();
    int GetEnabledStagesCount() const { return enabledStagesCount_; }
    TWizardStage* GetCurrentStage() { return currentStage_; }

    bool Start();
    bool Next();
    bool Back();
    bool Exit();
    bool RestartCurrentStage();

    // False without a current stage; otherwise the watcher's verdict (true without one).
    virtual bool Notify(TWizardEvent event);

private:
    TWizardStage* FirstEnabledStage();
    TWizardStage* NextEnabledStage(const TWizardStage& stage);
    TWizardStage* PreviousEnabledStage(const TWizardStage& stage);
    bool Move(TWizardEvent leaveEvent, TWizardStage* target);

    int enabledStagesCount_ = 0;
    std::vector<TWizardStage> stages_;
    TWizardStage* currentStage_ = nullptr;
    IWizardWatcher* watcher_;
};
