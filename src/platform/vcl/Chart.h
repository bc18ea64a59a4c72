#pragma once
// Charts of fast line series over Qt Charts. Points are kept here and handed
// to Qt in batches once control returns to the event loop (or on Flush), so
// adding thousands of points one by one stays cheap; one call of the loop
// flushes every chart fed meanwhile, so that they draw together; a hidden
// chart keeps them until it is shown, so that nothing is laid out that nobody
// sees. Qt's view and chart themselves are made at the first show (or the
// first Flush or chart()): until then titles, colours, axes and points are
// plain state here, so a window with many charts on hidden pages starts
// without them. Axes scale to the data unless given a fixed range. With a
// date-time bottom axis, X values are the VCL's date-times: days since
// 30.12.1899, local time. A series broken by gaps is drawn as one Qt line per
// stretch between them, all looking as the first, which alone has a legend
// entry.
#include <QFont>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vcl/Control.h"

class QAbstractAxis;
class QChart;
class QChartView;
class QLineSeries;
class TChart;

class TFastLineSeries {
public:
    void AddXY(double x, double y);
    void AddY(double y); // X is the point's index
    // The line breaks here: no segment joins the last point before it to the
    // first point after it, as nothing was measured between them. A gap is
    // no point (Count and the values know only points); one before the first
    // point, or right after another, changes nothing.
    void AddGap();
    void Clear();
    // Drops the `count` oldest points, and the gaps that then have no point
    // before them; Qt's copy loses them too rather than being built again, so
    // a sliding window costs the same at any length (unless a gap goes).
    void DeleteFirst(int count);
    int Count() const { return static_cast<int>(points_.size()); }
    double XValue(int index) const { return points_.at(index).first; }
    double YValue(int index) const { return points_.at(index).second; }

    std::string Title() const;
    void SetTitle(const std::string& title);
    void SetColor(TColor color);
    bool Active() const;
    void SetActive(bool active);
    TChart* ParentChart() const { return attached_ ? chart_ : nullptr; }
    bool OnRightAxis() const { return onRight_; }

private:
    friend class TChart;
    friend class TChartAxis;
    explicit TFastLineSeries(TChart* chart);
    // Qt's copy of the series, made with the chart's view.
    void MakeLine();
    // A Qt line for one more stretch, drawn as the first one but with no legend entry.
    QLineSeries* MakeStretch();
    void ForEachLine(const std::function<void(QLineSeries*)>& apply) const;
    // Hands Qt the points it lacks.
    void Flush();
    size_t StretchCount() const; // one with no points at all
    void ReplaceStretches();
    TChart* chart_;
    QLineSeries* line_ = nullptr; // owned by the chart's QChart while attached, by the TChart otherwise
    // Qt's lines of the stretches after the first (which line_ holds), then
    // empty ones kept for the next gaps, owned by the chart's QChart.
    std::vector<QLineSeries*> stretches_;
    std::string title_;
    std::optional<TColor> colour_;
    bool active_ = true;
    std::deque<std::pair<double, double>> points_;
    // Indices in points_ of the points that start a stretch, each after a gap,
    // rising; the last may be points_.size(): a gap no point has followed yet.
    std::deque<size_t> breaks_;
    size_t flushed_ = 0;   // points already handed to Qt (and still kept here)
    size_t unshifted_ = 0; // oldest points Qt still holds that were dropped here
    bool replace_ = false; // Qt's copy is stale as a whole
    bool attached_ = true;
    bool onRight_ = false; // scaled by the chart's right axis
};

class TChartAxis {
public:
    bool Automatic() const { return automatic_; }
    void SetAutomatic(bool automatic);
    // A fixed range; automatic scaling goes off.
    void SetMinMax(double min, double max);
    // The labels of a date-time axis, both ends included, evenly spaced over
    // its range (Qt's default: 5). A narrow chart shows every second, third,
    // ... of them, as many as it has room for whole.
    void SetTickCount(int ticks);
    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    // The smallest and largest value of the visible series along this axis
    // (0 when they hold no point).
    double MinSeriesValue() const;
    double MaxSeriesValue() const;

private:
    friend class TChart;
    friend class TFastLineSeries;
    std::optional<std::pair<double, double>> SeriesRange() const;
    TChartAxis(TChart* chart, bool vertical, bool right = false) : chart_(chart), vertical_(vertical), right_(right) {}
    TChart* chart_;
    bool vertical_;
    bool right_;
    bool automatic_ = true;
    double min_ = 0, max_ = 1;
    int ticks_ = 0; // 0: Qt's default
    QAbstractAxis* axis_ = nullptr;
};

class TChart : public TControlOf<QWidget> {
public:
    TChart(QWidget* parent, const std::string& name = {});
    ~TChart() override;

    // Qt's chart; made now if the chart was never shown.
    QChart* chart();

    // A new line series, owned by the chart and shown on it.
    TFastLineSeries* AddSeries();
    int SeriesCount() const { return static_cast<int>(attached_.size()); }
    TFastLineSeries* Series(int index) const { return attached_.at(index); }
    // Takes a series off the chart; it lives on with the chart.
    void RemoveSeries(TFastLineSeries* series);
    void RemoveAllSeries();

    TChartAxis& LeftAxis() { return left_; }
    // Moves the series to a vertical axis of its own on the right, scaled by
    // its points alone.
    void SetSeriesOnRightAxis(TFastLineSeries* series);
    TChartAxis& BottomAxis() { return bottom_; }
    // Shows the bottom axis as times, with a VCL pattern such as "hh:nn:ss".
    void SetBottomAxisDateTime(const std::string& pattern);

    std::string TitleLine(int index) const;
    void SetTitleLine(int index, const std::string& text);
    void ApplyCaption(const std::string& text) override { SetTitleLine(0, text); }
    void SetLegendVisible(bool visible);
    void UndoZoom();

    // Hands pending points to Qt and scales the automatic axes now.
    void Flush();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TFastLineSeries;
    friend class TChartAxis;
    void Build();
    void ApplyTitle();
    void ScheduleFlush();
    // Flushes the charts that scheduled a flush, in the order they did.
    static void FlushScheduled();
    void ApplyAxisRange(TChartAxis& axis);
    int TickCount(const TChartAxis& axis) const;
    int TimeTickCount(const TChartAxis& axis) const;
    // The width of the widest time label in the font.
    int TimeLabelWidth(const QFont& font) const;
    double ToAxisX(double x) const;

    std::vector<std::unique_ptr<TFastLineSeries>> series_;
    std::vector<TFastLineSeries*> attached_;
    std::vector<QLineSeries*> detached_; // Qt series of series taken off the chart
    TChartAxis left_{this, true};
    TChartAxis bottom_{this, false};
    TChartAxis right_{this, true, true};
    std::vector<std::string> title_;
    QChartView* view_ = nullptr;
    bool legendVisible_ = true;
    bool rightAxis_ = false; // a series was moved onto the right axis
    std::string timePattern_;
    bool dateTime_ = false;
    std::optional<std::pair<qint64, qint64>> timeRangeShown_; // ms ends last set on the date-time axis
    struct TextWidth {
        QFont font;
        std::string pattern;
        int width;
    };
    mutable std::optional<TextWidth> timeLabelWidth_;
    bool flushPending_ = false;
    bool stale_ = false; // changed while hidden: flushed when shown
};

// The VCL date-time (days since 30.12.1899, local) of a date and time.
struct DateTime;
double ToVclDateTime(const DateTime& value);
