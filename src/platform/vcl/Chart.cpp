#include "platform/vcl/Chart.h"

#include <QChart>
#include <QApplication>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/DateTime.h"
#include "platform/PerSecondValue.h"
#include "platform/vcl/Colors.h"

namespace {
constexpr double kMsPerDay = 86400000.0;

// Milliseconds since the Unix epoch of the VCL's day 0 at local midnight.
double VclDayZeroMs()
{
    static PerSecondValue dayZero([] { return double(QDateTime(QDate(1899, 12, 30), QTime(0, 0)).toMSecsSinceEpoch()); });
    return dayZero.Get();
}

constexpr int kMostTicks = 5;
// Room between two time labels, beyond the text: Qt elides a label with less.
constexpr int kTimeLabelGap = 12;

// Visible charts with points not yet handed to Qt, in the order they asked.
std::vector<TChart*>& ChartsToFlush()
{
    static std::vector<TChart*> charts;
    return charts;
}

// A tick step of 1, 2 or 5 times a power of ten that gives about `ticks` ticks.
double NiceStep(double span, int ticks)
{
    const double raw = span / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (raw <= factor * power)
            return factor * power;
    return 10 * power;
}

void SetValueRange(QValueAxis* axis, double min, double max, int ticks)
{
    const bool ticked = max > min && std::isfinite(max - min);
    const double step = ticked ? NiceStep(max - min, ticks) : 0;
    if (ticked && axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() == step) {
        // The step stays, so the ticks stay few: the range moves alone, and
        // the same range again lays nothing out.
        if (axis->min() != min || axis->max() != max) {
            axis->setRange(min, max);
            axis->setTickAnchor(std::ceil(min / step) * step);
        }
        return;
    }
    // Fixed ticks while the range and the step change: dynamic ticks laid out
    // for a new range with the old step (a flat line's 0.5 over a signal's
    // million) would make millions of tick items.
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(min, max);
    if (!ticked)
        return;
    axis->setTickAnchor(std::ceil(min / step) * step);
    axis->setTickInterval(step);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setLabelFormat(QStringLiteral("%g"));
}

// Adds the axis with the theme's lines drawn by cosmetic pens: one pixel wide
// as the theme's, and the same pixels without antialiasing, but Qt takes a
// cosmetic line's box from its ends, where a wide pen's box is the outline of
// a stroke, made again for every grid line and tick at every repaint.
void AddAxis(QChart* chart, QAbstractAxis* axis, Qt::Alignment alignment)
{
    chart->addAxis(axis, alignment); // the theme's pens come with it
    const auto cosmetic = [](QPen pen) {
        if (pen.widthF() <= 1)
            pen.setWidth(0);
        return pen;
    };
    axis->setLinePen(cosmetic(axis->linePen()));
    axis->setGridLinePen(cosmetic(axis->gridLinePen()));
    axis->setMinorGridLinePen(cosmetic(axis->minorGridLinePen()));
}

// The legend shows one entry per series, not one per stretch of it.
void HideLegendMarkers(QChart* chart, QLineSeries* stretch)
{
    for (QLegendMarker* marker : chart->legend()->markers(stretch))
        marker->setVisible(false);
}

// "hh:nn:ss" -> "hh:mm:ss": the VCL writes minutes as "nn".
QString QtTimePattern(const std::string& pattern)
{
    QString out = QString::fromStdString(pattern);
    out.replace(QLatin1String("nn"), QLatin1String("mm"));
    return out;
}
} // namespace

double ToVclDateTime(const DateTime& value)
{
    const qint64 days = QDate(value.year, value.month, value.day).toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const double ms = ((value.hour * 60.0 + value.minute) * 60.0 + value.second) * 1000.0 + value.millisecond;
    return double(days) + ms / kMsPerDay;
}

// --- series ---

TFastLineSeries::TFastLineSeries(TChart* chart) : chart_(chart) {}

void TFastLineSeries::MakeLine()
{
    line_ = new QLineSeries;
    QChart* chart = chart_->view_->chart();
    chart->addSeries(line_);
    line_->attachAxis(onRight_ ? chart_->right_.axis_ : chart_->left_.axis_);
    line_->attachAxis(chart_->bottom_.axis_);
    // Qt's own copy starts empty: the next flush hands it every point.
    flushed_ = 0;
    unshifted_ = 0;
    replace_ = true;
    // A fast line is one pixel wide, as the theme's two would be stroked as
    // an outline at every repaint. Qt takes the line's box for the part of the
    // chart that a new point repaints, its sharp turns mitred: without miters
    // the box stays off the time labels below the plot, which then are not
    // drawn again with every point.
    QPen pen = line_->pen();
    pen.setWidth(1);
    pen.setMiterLimit(0);
    line_->setPen(pen);
    // Set once on the chart, as the theme would otherwise colour it.
    line_->setName(QString::fromStdString(title_));
    if (colour_)
        line_->setColor(ToQColor(*colour_));
    line_->setVisible(active_);
}

QLineSeries* TFastLineSeries::MakeStretch()
{
    auto* stretch = new QLineSeries;
    QChart* chart = chart_->view_->chart();
    chart->addSeries(stretch);
    for (QAbstractAxis* axis : line_->attachedAxes())
        stretch->attachAxis(axis);
    stretch->setName(line_->name());
    // After addSeries, whose theme would colour it otherwise: the first
    // line's pen, be it the theme's or the series' own colour.
    stretch->setPen(line_->pen());
    stretch->setVisible(line_->isVisible());
    HideLegendMarkers(chart, stretch);
    return stretch;
}

void TFastLineSeries::ForEachLine(const std::function<void(QLineSeries*)>& apply) const
{
    if (line_ != nullptr)
        apply(line_);
    for (QLineSeries* stretch : stretches_)
        apply(stretch);
}

void TFastLineSeries::AddXY(double x, double y)
{
    // The first point after a gap starts a Qt line of its own.
    if (!breaks_.empty() && breaks_.back() == points_.size())
        replace_ = true;
    points_.emplace_back(x, y);
    chart_->ScheduleFlush();
}

void TFastLineSeries::AddY(double y) { AddXY(double(points_.size()), y); }

void TFastLineSeries::AddGap()
{
    // Nothing is drawn until a point follows, so there is nothing to flush.
    if (!points_.empty() && (breaks_.empty() || breaks_.back() != points_.size()))
        breaks_.push_back(points_.size());
}

void TFastLineSeries::Clear()
{
    points_.clear();
    breaks_.clear();
    flushed_ = 0;
    unshifted_ = 0;
    replace_ = true;
    chart_->ScheduleFlush();
}

void TFastLineSeries::DeleteFirst(int count)
{
    const size_t n = std::min(points_.size(), static_cast<size_t>(std::max(count, 0)));
    if (n == 0)
        return;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(n));
    // A gap left with no point before it breaks nothing; the stretches that
    // follow move up a line in Qt's copy.
    for (; !breaks_.empty() && breaks_.front() <= n; breaks_.pop_front())
        replace_ = true;
    for (size_t& start : breaks_)
        start -= n;
    // Points never handed to Qt need no removal there.
    const size_t handed = std::min(n, flushed_);
    flushed_ -= handed;
    unshifted_ += handed;
    chart_->ScheduleFlush();
}

std::string TFastLineSeries::Title() const { return title_; }

void TFastLineSeries::SetTitle(const std::string& title)
{
    title_ = title;
    ForEachLine([&title](QLineSeries* line) { line->setName(QString::fromStdString(title)); });
}

void TFastLineSeries::SetColor(TColor color)
{
    colour_ = color;
    ForEachLine([color](QLineSeries* line) { line->setColor(ToQColor(color)); });
}

bool TFastLineSeries::Active() const { return active_; }

void TFastLineSeries::SetActive(bool active)
{
    active_ = active;
    ForEachLine([active](QLineSeries* line) { line->setVisible(active); });
    if (!stretches_.empty()) {
        // The legend shows a marker again with its series.
        QChart* chart = chart_->view_->chart();
        for (QLineSeries* stretch : stretches_)
            HideLegendMarkers(chart, stretch);
    }
    chart_->ScheduleFlush();
}

void TFastLineSeries::Flush()
{
    // Qt's append of a list still redraws the line once per point, which
    // makes a thousand-sample signal quadratic: more than one new point
    // replaces the whole line in one go.
    if (replace_ || points_.size() > flushed_ + 1) {
        ReplaceStretches();
    } else {
        // The oldest points are the first stretch's, the newest the last's.
        if (unshifted_ > 0)
            line_->removePoints(0, static_cast<int>(unshifted_));
        if (points_.size() > flushed_) {
            const size_t last = StretchCount() - 1;
            const auto& [x, y] = points_.back();
            (last == 0 ? line_ : stretches_[last - 1])->append(QPointF(chart_->ToAxisX(x), y));
        }
    }
    flushed_ = points_.size();
    unshifted_ = 0;
    replace_ = false;
}

size_t TFastLineSeries::StretchCount() const
{
    // A gap no point has followed yet starts no stretch.
    const bool openGap = !breaks_.empty() && breaks_.back() == points_.size();
    return 1 + breaks_.size() - (openGap ? 1 : 0);
}

void TFastLineSeries::ReplaceStretches()
{
    const size_t count = StretchCount();
    while (stretches_.size() + 1 < count)
        stretches_.push_back(MakeStretch());
    size_t from = 0;
    for (size_t k = 0; k < count; ++k) {
        const size_t to = k < breaks_.size() ? breaks_[k] : points_.size();
        QList<QPointF> batch;
        batch.reserve(static_cast<qsizetype>(to - from));
        for (size_t i = from; i < to; ++i)
            batch.append(QPointF(chart_->ToAxisX(points_[i].first), points_[i].second));
        (k == 0 ? line_ : stretches_[k - 1])->replace(batch);
        from = to;
    }
    // Lines of stretches gone stay for the next gaps: a window sliding over
    // an unsteady link neither makes nor removes one per point.
    for (size_t k = count - 1; k < stretches_.size(); ++k)
        if (stretches_[k]->count() > 0)
            stretches_[k]->clear();
}

// --- axes ---

void TChartAxis::SetAutomatic(bool automatic)
{
    automatic_ = automatic;
    chart_->ScheduleFlush();
}

void TChartAxis::SetMinMax(double min, double max)
{
    // A trend sets its range every cycle; it moves a step now and then.
    if (!automatic_ && min_ == min && max_ == max)
        return;
    automatic_ = false;
    min_ = min;
    max_ = max;
    // Applied with the points of the same cycle, in one flush.
    chart_->ScheduleFlush();
}

void TChartAxis::SetTickCount(int ticks)
{
    if (ticks == ticks_)
        return;
    ticks_ = ticks;
    chart_->ScheduleFlush();
}

std::optional<std::pair<double, double>> TChartAxis::SeriesRange() const
{
    std::optional<std::pair<double, double>> range;
    for (TFastLineSeries* s : chart_->attached_)
        if (s->Active() && (!vertical_ || s->onRight_ == right_))
            for (const auto& [x, y] : s->points_) {
                const double v = vertical_ ? y : x;
                range = range ? std::pair(std::min(range->first, v), std::max(range->second, v)) : std::pair(v, v);
            }
    return range;
}

double TChartAxis::MinSeriesValue() const
{
    auto range = SeriesRange();
    return range ? range->first : 0;
}

double TChartAxis::MaxSeriesValue() const
{
    auto range = SeriesRange();
    return range ? range->second : 0;
}

// --- chart ---

TChart::TChart(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    // Laid out as the view it will hold.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QChart* TChart::chart()
{
    Build();
    return view_->chart();
}

void TChart::Build()
{
    if (view_ != nullptr)
        return;
    view_ = new QChartView(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view_);
    // The view takes the chart's place in the tab order, not the end of the window's.
    setFocusPolicy(view_->focusPolicy());
    QWidget::setTabOrder(this, view_);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(view_);

    // The view's own chart, which its scene owns: a chart put in its place
    // would leave this one to nobody.
    QChart* chart = view_->chart();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    view_->setRenderHint(QPainter::Antialiasing, false);
    // A new point repaints the line's box only: not widened for antialiasing
    // (there is none), it leaves the axis labels beside the plot alone, and
    // square corners fill the background as a plain rectangle.
    view_->setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    chart->setBackgroundRoundness(0);
    left_.axis_ = new QValueAxis;
    AddAxis(chart, left_.axis_, Qt::AlignLeft);
    if (dateTime_) {
        auto* axis = new QDateTimeAxis;
        axis->setFormat(QtTimePattern(timePattern_));
        bottom_.axis_ = axis;
    } else {
        bottom_.axis_ = new QValueAxis;
    }
    AddAxis(chart, bottom_.axis_, Qt::AlignBottom);
    if (rightAxis_) {
        right_.axis_ = new QValueAxis;
        AddAxis(chart, right_.axis_, Qt::AlignRight);
    }
    for (TFastLineSeries* s : attached_)
        s->MakeLine();
    chart->legend()->setVisible(legendVisible_);
    if (!title_.empty())
        ApplyTitle();
    QObject::connect(chart, &QChart::plotAreaChanged, this, [this] {
        ApplyAxisRange(left_);
        ApplyAxisRange(bottom_);
        if (right_.axis_ != nullptr)
            ApplyAxisRange(right_);
    });
    if (dateTime_)
        QObject::connect(static_cast<QDateTimeAxis*>(bottom_.axis_), &QDateTimeAxis::rangeChanged, this,
                         [this] { timeRangeShown_.reset(); });
    if (isVisible())
        view_->show();
    stale_ = true;
}

TChart::~TChart()
{
    std::erase(ChartsToFlush(), this);
    for (QLineSeries* line : detached_)
        delete line;
}

TFastLineSeries* TChart::AddSeries()
{
    series_.push_back(std::unique_ptr<TFastLineSeries>(new TFastLineSeries(this)));
    TFastLineSeries* s = series_.back().get();
    if (view_ != nullptr)
        s->MakeLine();
    attached_.push_back(s);
    ScheduleFlush();
    return s;
}

void TChart::SetSeriesOnRightAxis(TFastLineSeries* series)
{
    if (series->onRight_)
        return;
    rightAxis_ = true;
    if (view_ != nullptr && right_.axis_ == nullptr) {
        right_.axis_ = new QValueAxis;
        AddAxis(chart(), right_.axis_, Qt::AlignRight);
    }
    if (series->attached_)
        series->ForEachLine([this](QLineSeries* line) {
            line->detachAxis(left_.axis_);
            line->attachAxis(right_.axis_);
        });
    series->onRight_ = true;
    ScheduleFlush();
}

void TChart::RemoveSeries(TFastLineSeries* series)
{
    auto it = std::find(attached_.begin(), attached_.end(), series);
    if (it == attached_.end())
        return;
    attached_.erase(it);
    if (series->line_ != nullptr) {
        chart()->removeSeries(series->line_);
        detached_.push_back(series->line_);
    }
    // The first line keeps the series' looks; its stretches' lines go.
    for (QLineSeries* stretch : std::exchange(series->stretches_, {})) {
        chart()->removeSeries(stretch);
        delete stretch;
    }
    series->replace_ = true;
    series->attached_ = false;
    ScheduleFlush();
}

void TChart::RemoveAllSeries()
{
    while (!attached_.empty())
        RemoveSeries(attached_.front());
}

void TChart::SetBottomAxisDateTime(const std::string& pattern)
{
    timePattern_ = pattern;
    if (view_ == nullptr) {
        dateTime_ = true; // the axis is made so with the view
        ScheduleFlush();
        return;
    }
    if (!dateTime_) {
        auto* axis = new QDateTimeAxis;
        QObject::connect(axis, &QDateTimeAxis::rangeChanged, this, [this] { timeRangeShown_.reset(); });
        chart()->removeAxis(bottom_.axis_);
        delete bottom_.axis_;
        bottom_.axis_ = axis;
        AddAxis(chart(), axis, Qt::AlignBottom);
        for (TFastLineSeries* s : attached_) {
            s->ForEachLine([axis](QLineSeries* line) { line->attachAxis(axis); });
            s->replace_ = true; // X values change their unit
        }
        dateTime_ = true;
    }
    static_cast<QDateTimeAxis*>(bottom_.axis_)->setFormat(QtTimePattern(pattern));
    ScheduleFlush();
}

std::string TChart::TitleLine(int index) const
{
    return index >= 0 && index < static_cast<int>(title_.size()) ? title_[index] : std::string();
}

void TChart::SetTitleLine(int index, const std::string& text)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(title_.size()))
        title_.resize(index + 1);
    else if (title_[index] == text)
        return; // a new title lays the chart out again
    title_[index] = text;
    if (view_ != nullptr)
        ApplyTitle();
}

void TChart::ApplyTitle()
{
    QStringList lines;
    for (const std::string& line : title_)
        lines << QString::fromStdString(line).toHtmlEscaped();
    view_->chart()->setTitle(lines.join(QLatin1String("<br>")));
}

void TChart::SetLegendVisible(bool visible)
{
    legendVisible_ = visible;
    if (view_ != nullptr)
        view_->chart()->legend()->setVisible(visible);
}

void TChart::UndoZoom()
{
    if (view_ != nullptr) // a chart never shown was never zoomed
        view_->chart()->zoomReset();
}

double TChart::ToAxisX(double x) const { return dateTime_ ? VclDayZeroMs() + x * kMsPerDay : x; }

void TChart::ScheduleFlush()
{
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    if (flushPending_)
        return;
    flushPending_ = true;
    // One call flushes every chart that asked before it runs: a poll cycle
    // feeding six trends wakes the loop once for all of them.
    std::vector<TChart*>& charts = ChartsToFlush();
    if (charts.empty())
        QTimer::singleShot(0, qApp, &TChart::FlushScheduled);
    charts.push_back(this);
}

void TChart::FlushScheduled()
{
    for (TChart* chart : std::exchange(ChartsToFlush(), {}))
        if (chart->flushPending_) // not flushed meanwhile
            chart->Flush();
}

void TChart::Flush()
{
    Build();
    flushPending_ = false;
    stale_ = false;
    for (TFastLineSeries* s : attached_)
        s->Flush();
    ApplyAxisRange(left_);
    ApplyAxisRange(bottom_);
    if (right_.axis_ != nullptr)
        ApplyAxisRange(right_);
}

void TChart::showEvent(QShowEvent* event)
{
    TControlOf::showEvent(event);
    Build();
    if (stale_)
        Flush();
}

void TChart::ApplyAxisRange(TChartAxis& axis)
{
    if (axis.axis_ == nullptr)
        return;
    if (axis.automatic_) {
        if (auto range = axis.SeriesRange()) {
            axis.min_ = range->first;
            axis.max_ = range->second;
            if (axis.min_ == axis.max_) {
                // A flat line gets some room around it.
                const double pad = axis.min_ == 0 ? 1 : std::abs(axis.min_) * 0.01;
                axis.min_ -= pad;
                axis.max_ += pad;
            }
        }
    }
    if (&axis == &bottom_ && dateTime_) {
        // Each local date-time asks for the zone again: the same ends are
        // not handed over again (the axis forgets them when its range moves).
        auto* timeAxis = static_cast<QDateTimeAxis*>(axis.axis_);
        if (const int ticks = TimeTickCount(axis); ticks > 1 && timeAxis->tickCount() != ticks)
            timeAxis->setTickCount(ticks);
        // Rounded: a millisecond short of a whole second would show the second before it.
        const std::pair<qint64, qint64> ends{std::llround(ToAxisX(axis.min_)), std::llround(ToAxisX(axis.max_))};
        if (timeRangeShown_ != ends) {
            timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(ends.first), QDateTime::fromMSecsSinceEpoch(ends.second));
            timeRangeShown_ = ends;
        }
    } else
        SetValueRange(static_cast<QValueAxis*>(axis.axis_), axis.min_, axis.max_, TickCount(axis));
}

int TChart::TimeTickCount(const TChartAxis& axis) const
{
    // As many of the ticks asked for as have room for a whole label, on
    // ticks asked for: every second, every third, ..., or the ends alone.
    const double width = view_->chart()->plotArea().width();
    if (axis.ticks_ < 2 || width <= 0)
        return axis.ticks_;
    const int label = TimeLabelWidth(axis.axis_->labelsFont()) + kTimeLabelGap;
    const int steps = axis.ticks_ - 1;
    for (int shown = steps; shown > 1; --shown)
        if (steps % shown == 0 && (shown + 1) * label <= width)
            return shown + 1;
    return 2;
}

int TChart::TimeLabelWidth(const QFont& font) const
{
    // Asked at every move of the axis; shaping the text each time cost more
    // than the move.
    if (!timeLabelWidth_ || timeLabelWidth_->font != font || timeLabelWidth_->pattern != timePattern_) {
        const QString widest = QDateTime(QDate(2000, 1, 1), QTime(20, 28, 28)).toString(QtTimePattern(timePattern_));
        timeLabelWidth_ = TextWidth{font, timePattern_, QFontMetrics(font).horizontalAdvance(widest)};
    }
    return timeLabelWidth_->width;
}

int TChart::TickCount(const TChartAxis& axis) const
{
    // A low chart (six of them on a 768 pixels screen) gets fewer labels on its
    // vertical axes, every one readable, rather than five elided to "...".
    const double height = view_->chart()->plotArea().height();
    if (!axis.vertical_ || height <= 0)
        return kMostTicks;
    const int room = static_cast<int>(height) / (2 * QFontMetrics(axis.axis_->labelsFont()).height());
    return std::clamp(room, 1, kMostTicks);
}
