#pragma once
// Every signal a check stage captured, kept by stage so that the page can plot
// it and the results stage can write it out at the end.
#include <string>
#include <utility>
#include <vector>

struct NamedSignal {
    std::string name;
    std::vector<double> samples;

    explicit NamedSignal(std::string signalName) : name(std::move(signalName)) {}
};

class StagesSignalsRepository {
public:
    struct StageSignals {
        unsigned stageId;
        std::vector<NamedSignal> signals;

        StageSignals(unsigned id, std::vector<NamedSignal> list) : stageId(id), signals(std::move(list)) {}
    };

    // Appends to the stage's entry, or creates that entry at the end.
    void AddStageSignal(unsigned stageId, const NamedSignal& signal);
    // A copy; empty for a stage that never added a signal.
    std::vector<NamedSignal> GetStageSignals(unsigned stageId) const;
    // The entries stay, so a stage keeps its place in the order.
    void ClearStageSignals(unsigned stageId);

private:
    std::vector<StageSignals> stages_; // in the order the stage ids first appeared
};
