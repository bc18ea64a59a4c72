#pragma once
// "Графики": while "Обновлять" is checked on line, every poll cycle adds a
// point to each of six trend charts; the bottom axes show the first three
// minutes, then move a label step at a time so as to show the last three
// (ChartAxisRange). Points that leave the axis are dropped. A cycle that did
// not read a quantity adds no point: its line breaks there.
#include <array>
#include <functional>

#include "pages/PageHost.h"
#include "pages/PageWidgets.h"
#include "window/model/BoundedSeries.h"
#include "window/model/OncePerCause.h"
#include "platform/DateTime.h"

class TChart;
class TCheckBox;
class TLabel;

class ChartsPage : public IFeaturePage {
public:
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;
    bool PollChartsChecked() const;
    // The page's controls are made before it is first shown, or here.
    void EnsureBuilt() { contents_.Ensure(); }

    void CheckBoxPollChartsClick();
    // Entering file mode ends the chart poll; the points stay.
    void UncheckPollCharts();
    void UpdateCharts();

    TCheckBox* CheckBoxPollCharts = nullptr;
    TLabel* LabelWaitForCharts = nullptr;
    // In the order of the live quantities: mass flow, volume flow, density,
    // temperature, corrected volume flow, reference density.
    std::array<TChart*, 6> TrendCharts{};

    // The clock of the points; tests set it.
    std::function<DateTime()> Now = &DateTime::Now;

private:
    void BuildControls();
    void SetTitles();
    void ClearSeries();

    PageHost* host_ = nullptr;
    DeferredContents contents_;
    std::array<TimeWindowSeries, 6> windows_;
    // A line breaks where values were missing: after a cycle that did not read
    // its quantity, or a spell of values that were not current.
    std::array<bool, 6> gapPending_{};
    std::uint32_t spell_ = 0;
    double startTime_ = 0;
    OncePerCause causes_;
};
