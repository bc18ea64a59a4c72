#pragma once
// The check ids an analyser's last analysis did not pass.
#include <cstdint>
#include <set>

#include "MeasureModuleWizard/Analyzer.h"

inline std::set<std::uint32_t> FailedChecks(const TAnalyzer& analyzer)
{
    std::set<std::uint32_t> failed;
    for (const auto& [id, record] : analyzer.GetCheckers().Records())
        if (record.result != kCheckOk)
            failed.insert(id);
    return failed;
}
