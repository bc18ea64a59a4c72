#pragma once
// What every check-stage analyser shares: the results table for the grid, the
// pass/fail matrix that colours it, the checks table for the report, and the
// operator's own verdict on the signal shape.
#include <cstdint>
#include <string>
#include <vector>

#include "MeasureModuleWizard/Checkers.h"
#include "MeasureModuleWizard/ChecksDictionary.h"
#include "MeasureModuleWizard/RealSignal.h"
#include "lib/GridContainer.h"

using TSignalsList = std::vector<std::vector<double>>;

// One bit sequence per value column of the results table, one bit per data
// row; a cell without a check has no bit.
using VirualTableChecksResults = std::vector<std::vector<bool>>;

struct tUserEnteredEffects {
    bool defectsReported = false;
    std::string explanation;
};

class AnalyzerInterface {
public:
    virtual ~AnalyzerInterface() = default;
    virtual void Reset() = 0;
    virtual void SetSignals(const TSignalsList& signals) = 0;
    virtual void Analyze() = 0;
    virtual void GetResultsTable(TGridContainer& target) const = 0;
    virtual void GetReport(TGridContainer& target) const = 0;
};

class TAnalyzer : public AnalyzerInterface {
public:
    TAnalyzer() = default;
    // Analysers keep pointers into themselves (a settled part refers to its
    // full signal), so they are not copied.
    TAnalyzer(const TAnalyzer&) = delete;
    TAnalyzer& operator=(const TAnalyzer&) = delete;

    void GetResultsTable(TGridContainer& target) const override;
    // Appends the checks table (its header as an ordinary row) and, when the
    // operator reported defects, a row with the explanation.
    void GetReport(TGridContainer& target) const override;

    virtual void SetChecksValues() = 0;
    virtual void EvaluateChecks() = 0;
    virtual void FillResultsTable(TGridContainer& target) const = 0;
    virtual void FillChecksTable(TGridContainer& target) const = 0;
    virtual void FillChecksDictionary() = 0;

    void SetCheckers(TCheckers checkers) { checkers_ = std::move(checkers); }
    const TCheckers& GetCheckers() const { return checkers_; }
    const VirualTableChecksResults& GetChecksResults() const { return checkResults_; }
    bool HasFailedChecks() const;
    // The window passes whether the defects button exists and is selected, and
    // the explanation's text. A cleared flag keeps the earlier explanation.
    // True when no defect is reported.
    bool SetUserEnteredEffects(bool defectsReported, const std::string& explanation);
    const tUserEnteredEffects& GetUserEnteredEffects() const { return userEffects_; }
    const ChecksDictionary& GetChecksDictionary() const { return checksDictionary_; }

protected:
    // The five-field layout of every checks table.
    static void StartChecksTable(TGridContainer& target);
    void AddChecksRow(TGridContainer& target, std::uint32_t id, const std::string& nameSuffix,
                      const std::string& valueText) const;
    // One bit per id: true exactly when the id's verdict is "Ок".
    std::vector<bool> PassBits(const std::vector<std::uint32_t>& ids) const;

    TRealSignal signal_;
    TGridContainer resultsTable_;
    TCheckers checkers_;
    VirualTableChecksResults checkResults_;
    ChecksDictionary checksDictionary_;
    tUserEnteredEffects userEffects_;
};

// A grid row from its cells.
TGridRecord MakeRow(const std::vector<std::string>& fields);
