#pragma once
#include "lib/MyWizard/WizardEvent.h"
#include "lib/MyWizard/WizardStage.h"

// The observer of a wizard's moves. `*result` is true on entry; clearing it
// refuses the move that the event announces.
class IWizardWatcher {
public:
    virtual ~IWizardWatcher() = default;
    virtual void OnStageEvent(TWizardStage* stage, TWizardEvent event, bool* result) = 0;
};
