#include "chart/storm_chart.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>

#include "chart/axis_ticks.h"
#include "chart/fonts.h"

namespace chicago {

namespace {

void SetTicks(QValueAxis* axis, double min, double max, int parts)
{
    const double span = max - min;
    if (!(span > 0) || !std::isfinite(span))
        return;
    const double step = NiceStep(span, parts);
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 10);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0.0);
    axis->setTickInterval(step);
    axis->setMinorTickCount(0);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

// The automatic scale of one axis over [min, max]; a single value gets a
// span around it so that the line still shows.
void Widen(double& min, double& max)
{
    if (min < max)
        return;
    const double pad = std::max(std::abs(min) * 0.1, 1.0);
    min -= pad;
    max += pad;
}

}  // namespace

TStormChart::TStormChart(QGraphicsItem* parent)
    : QChart(parent), series_(new QLineSeries), axisX_(new QValueAxis), axisY_(new QValueAxis)
{
    setTitle(QStringLiteral("芝加哥暴雨曲线"));
    setTitleFont(SansFont(12));
    setTitleBrush(QColor(0, 0, 255));
    legend()->hide();
    setBackgroundBrush(Qt::white);
    setBackgroundPen(Qt::NoPen);
    setBackgroundRoundness(0);
    setPlotAreaBackgroundVisible(false);
    setAnimationOptions(QChart::NoAnimation);
    setMargins(QMargins(4, 4, 8, 4));
    layout()->setContentsMargins(0, 0, 0, 0);

    const QFont axisFont = SansFont(11);
    axisX_->setTitleText(QStringLiteral("降雨历时(min)"));
    axisY_->setTitleText(QStringLiteral("降雨强度(mm/min)"));
    for (QValueAxis* axis : {axisX_, axisY_}) {
        axis->setTitleFont(axisFont);
        axis->setLabelsFont(axisFont);
        axis->setTitleBrush(Qt::black);
        axis->setLabelsColor(Qt::black);
        axis->setLinePenColor(Qt::black);
        axis->setRange(0, 1);
    }
    addAxis(axisX_, Qt::AlignBottom);
    addAxis(axisY_, Qt::AlignLeft);

    QPen pen(QColor(255, 0, 0));
    pen.setWidth(3);
    series_->setPen(pen);
    series_->setPointsVisible(false);
    series_->setPointLabelsVisible(false);
    addSeries(series_);
    series_->attachAxis(axisX_);
    series_->attachAxis(axisY_);

    connect(axisX_, &QValueAxis::rangeChanged, this, [this] {
        if (!updating_)
            UpdateSeries();
    });
    connect(this, &QChart::plotAreaChanged, this, [this] {
        if (updating_)
            return;
        UpdateTicks();
        UpdateSeries();
    });
}

void TStormChart::AddPoint(double x, double y)
{
    if (points_.empty() || !(x < points_.back().x())) {
        points_.emplace_back(x, y);
        return;
    }
    const auto after = std::upper_bound(points_.begin(), points_.end(), x,
                                        [](double value, const QPointF& p) { return value < p.x(); });
    points_.insert(after, QPointF(x, y));
}

void TStormChart::ReservePoints(std::size_t count)
{
    try {
        points_.reserve(count);
    } catch (const std::exception&) {
        // std::bad_alloc, std::length_error: the points grow as they come.
    }
}

void TStormChart::ClearPoints()
{
    points_.clear();
    points_.shrink_to_fit();
}

void TStormChart::SetPoints(std::vector<QPointF> points)
{
    points_ = std::move(points);
    Refresh();
}

QRectF TStormChart::WholeRange() const
{
    if (points_.empty())
        return QRectF(0, 0, 1, 1);
    double yMin = points_.front().y();
    double yMax = yMin;
    for (const QPointF& p : points_) {
        yMin = std::min(yMin, p.y());
        yMax = std::max(yMax, p.y());
    }
    double xMin = points_.front().x();
    double xMax = points_.back().x();
    Widen(xMin, xMax);
    Widen(yMin, yMax);
    return QRectF(QPointF(xMin, yMin), QPointF(xMax, yMax));
}

void TStormChart::Refresh()
{
    const QRectF whole = WholeRange();
    SetRange(whole.left(), whole.right(), whole.top(), whole.bottom());
    zoomed_ = false;
}

void TStormChart::ZoomToArea(const QRectF& area)
{
    const QRectF r = area.normalized().intersected(plotArea());
    if (r.width() < 1 || r.height() < 1)
        return;
    const QPointF topLeft = mapToValue(r.topLeft(), series_);
    const QPointF bottomRight = mapToValue(r.bottomRight(), series_);
    SetRange(topLeft.x(), bottomRight.x(), bottomRight.y(), topLeft.y());
    zoomed_ = true;
}

void TStormChart::ZoomAround(const QPointF& at, double factor)
{
    const QRectF plot = plotArea();
    if (!(factor > 0) || plot.width() < 1 || plot.height() < 1)
        return;
    const QPointF value = mapToValue(plot.contains(at) ? at : plot.center(), series_);
    const double xMin = value.x() - (value.x() - axisX_->min()) * factor;
    const double xMax = value.x() + (axisX_->max() - value.x()) * factor;
    const double yMin = value.y() - (value.y() - axisY_->min()) * factor;
    const double yMax = value.y() + (axisY_->max() - value.y()) * factor;
    if (factor > 1) {
        // Out no further than the whole storm.
        const QRectF whole = WholeRange();
        if (xMax - xMin >= whole.width() * (1 - 1e-9) || yMax - yMin >= whole.height() * (1 - 1e-9)) {
            Refresh();
            return;
        }
    }
    SetRange(xMin, xMax, yMin, yMax);
    zoomed_ = true;
}

void TStormChart::ResetZoom() { Refresh(); }

void TStormChart::ScrollByPixels(const QPointF& delta)
{
    const QRectF plot = plotArea();
    if (plot.width() < 1 || plot.height() < 1)
        return;
    const double dx = delta.x() * (axisX_->max() - axisX_->min()) / plot.width();
    const double dy = delta.y() * (axisY_->max() - axisY_->min()) / plot.height();
    SetRange(axisX_->min() - dx, axisX_->max() - dx, axisY_->min() + dy, axisY_->max() + dy);
    zoomed_ = true;
}

void TStormChart::SetRange(double xMin, double xMax, double yMin, double yMax)
{
    updating_ = true;
    // Fixed ticks while the range changes: the old step over the new range
    // could ask the axis for millions of labels.
    axisX_->setTickType(QValueAxis::TicksFixed);
    axisY_->setTickType(QValueAxis::TicksFixed);
    axisX_->setRange(xMin, xMax);
    axisY_->setRange(yMin, yMax);
    UpdateTicks();
    updating_ = false;
    UpdateSeries();
}

void TStormChart::UpdateTicks()
{
    // Across, the widest label and a gap of 20 pixels between labels; up,
    // about one label every 40 pixels.
    const QRectF plot = plotArea();
    const QFontMetricsF metrics(axisX_->labelsFont());
    const auto labelWidth = [&](double step) {
        const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 10);
        qreal widest = 0;
        for (const double v : {axisX_->min(), axisX_->max()})
            widest = std::max(widest, metrics.horizontalAdvance(QString::number(v, 'f', decimals)));
        return widest;
    };
    const double span = axisX_->max() - axisX_->min();
    int parts = plot.width() >= 60 ? static_cast<int>(plot.width() / 60) : 5;
    if (span > 0 && std::isfinite(span) && plot.width() > 0) {
        while (parts > 1 && span / NiceStep(span, parts) * (labelWidth(NiceStep(span, parts)) + 20) > plot.width())
            --parts;
        // The label under the right end is centred on it: leave room for
        // its right half inside the chart.
        const int right = std::max(8, static_cast<int>(std::ceil(labelWidth(NiceStep(span, parts)) / 2)) + 2);
        if (margins().right() != right) {
            QMargins m = margins();
            m.setRight(right);
            setMargins(m);
        }
    }
    SetTicks(axisX_, axisX_->min(), axisX_->max(), parts);
    SetTicks(axisY_, axisY_->min(), axisY_->max(), plot.height() >= 40 ? static_cast<int>(plot.height() / 40) : 8);
}

void TStormChart::UpdateSeries()
{
    const double width = plotArea().width();
    const int columns = width >= 1 ? static_cast<int>(std::ceil(width)) : 1000;
    const std::vector<QPointF> shown = PointsForDisplay(points_, axisX_->min(), axisX_->max(), columns);
    series_->replace(QList<QPointF>(shown.begin(), shown.end()));
}

std::vector<QPointF> PointsForDisplay(const std::vector<QPointF>& points, double xMin, double xMax,
                                      int columns)
{
    std::vector<QPointF> out;
    if (points.empty() || columns < 1 || !(xMin <= xMax))
        return out;
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    const std::size_t n = points.size();
    const std::size_t lo = std::lower_bound(points.begin(), points.end(), xMin, byX) - points.begin();
    const std::size_t hi =
        std::upper_bound(points.begin(), points.end(), xMax,
                         [](double x, const QPointF& p) { return x < p.x(); }) -
        points.begin();
    const std::size_t first = lo > 0 ? lo - 1 : lo;
    const std::size_t last = hi < n ? hi + 1 : hi;
    if (hi - lo <= 4 * static_cast<std::size_t>(columns))
        return std::vector<QPointF>(points.begin() + first, points.begin() + last);

    out.reserve(4 * static_cast<std::size_t>(columns) + 2);
    if (first < lo)
        out.push_back(points[first]);
    const double columnWidth = (xMax - xMin) / columns;
    const auto columnOf = [&](double x) {
        return std::clamp(static_cast<long long>((x - xMin) / columnWidth), 0LL,
                          static_cast<long long>(columns) - 1);
    };
    std::size_t i = lo;
    while (i < hi) {
        // One division a column: the column's points run up to its right
        // edge (the last column takes the rest).
        const long long column = columnOf(points[i].x());
        const bool lastColumn = column + 1 >= columns;
        const double edge = xMin + static_cast<double>(column + 1) * columnWidth;
        std::size_t low = i, high = i, j = i + 1;
        double lowY = points[i].y(), highY = lowY;
        for (; j < hi && (lastColumn || points[j].x() < edge); ++j) {
            const double y = points[j].y();
            if (y < lowY) {
                lowY = y;
                low = j;
            }
            if (y > highY) {
                highY = y;
                high = j;
            }
        }
        std::size_t picks[4] = {i, std::min(low, high), std::max(low, high), j - 1};
        std::size_t previous = n;
        for (std::size_t k : picks) {
            if (k != previous)
                out.push_back(points[k]);
            previous = k;
        }
        i = j;
    }
    if (last > hi)
        out.push_back(points[hi]);
    return out;
}

void PaintStormChart(QPainter& painter, const QRectF& target, const std::vector<QPointF>& points)
{
    QGraphicsScene scene;
    auto* chart = new TStormChart;
    scene.addItem(chart);
    const QRectF area(QPointF(0, 0), target.size());
    chart->setGeometry(area);
    chart->layout()->activate();
    chart->SetPoints(points);
    scene.setSceneRect(area);
    scene.render(&painter, target, area);
}

}  // namespace chicago
