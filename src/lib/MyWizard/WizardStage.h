#pragma once
// One stage of a wizard: what a window shows for it and the engine's flags.
#include <string>
#include <utility>

struct TButtonsCaptions {
    std::string backCaption;
    std::string nextCaption;
    std::string cancelCaption;

    TButtonsCaptions(std::string back, std::string next, std::string cancel)
        : backCaption(std::move(back)), nextCaption(std::move(next)), cancelCaption(std::move(cancel))
    {
    }
};

struct TWizardStageInfo {
    std::string title;
    std::string subtitle;
    std::string description;
    int pageIndex;
    TButtonsCaptions captions;

    TWizardStageInfo(std::string title, std::string subtitle, std::string description, int pageIndex,
                     TButtonsCaptions captions)
        : title(std::move(title)), subtitle(std::move(subtitle)), description(std::move(description)),
          pageIndex(pageIndex), captions(std::move(captions))
    {
    }
};

// Initial enable states of the buttons; the window changes them while the stage runs.
struct TButtonsState {
    bool nextEnabled;
    bool backEnabled;
    bool cancelEnabled;
};

// `enabled` is the engine's; `done` belongs to the watcher.
struct TWizardStageStatus {
    bool enabled = true;
    bool done = false;
};

class TWizardStage {
public:
    TWizardStage(unsigned id, TWizardStageInfo info, TButtonsState buttons, TWizardStageStatus status)
        : id_(id), info_(std::move(info)), buttons_(buttons), status_(status)
    {
    }

    unsigned GetId() const { return id_; }
    TWizardStageInfo& GetInfo() { return info_; }
    const TWizardStageInfo& GetInfo() const { return info_; }
    TButtonsState& GetButtonsState() { return buttons_; }
    const TButtonsState& GetButtonsState() const { return buttons_; }
    TWizardStageStatus& GetStatus() { return status_; }
    const TWizardStageStatus& GetStatus() const { return status_; }
    // Display number among the enabled stages (1..N); 0 while disabled or not numbered.
    int GetNumber() const { return number_; }
    void SetNumber(int number) { number_ = number; }

private:
    unsigned id_;
    TWizardStageInfo info_;
    TButtonsState buttons_;
    TWizardStageStatus status_;
    int number_ = 0;
};
