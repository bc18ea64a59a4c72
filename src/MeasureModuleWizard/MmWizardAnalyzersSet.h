#pragma once
// One signal analyser per check stage of the wizard, chosen for the connected
// measuring module, so that the stages never test the board themselves.
#include <array>
#include <memory>

#include "MeasureModuleWizard/Analyzer.h"
#include "device/FunctionsVersions.h"

class TMmWizardAnalyzersSet {
public:
    static constexpr unsigned kSlots = 10;

    explicit TMmWizardAnalyzersSet(const tFunctionsVersions& versions);

    // Null for the stages that analyse nothing (0 to 2 and 9); `stage` below 10.
    TAnalyzer* GetAnalyzer(unsigned stage) const;
    // False at the first analyser of stages 3 to 8, in this order, with a
    // failed check; the old module's set asks its disabled stages too.
    bool AllChecksPassed() const;

private:
    std::array<std::unique_ptr<TAnalyzer>, kSlots> analyzers_;
};
