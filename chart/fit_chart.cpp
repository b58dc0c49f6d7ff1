#include "chart/fit_chart.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>


namespace chicago {

namespace {

// Ticks at 1, 2 and 5 times the powers of ten within [low, high].
std::vector<double> LogTicks(double low, double high)
{
    std::vector<double> ticks;
    for (int e = static_cast<int>(std::floor(std::log10(low))); e <= static_cast<int>(std::ceil(std::log10(high))); ++e)
        for (const double m : {1.0, 2.0, 5.0}) {
            const double v = m * std::pow(10.0, e);
            if (v >= low * (1 - 1e-9) && v <= high * (1 + 1e-9))
                ticks.push_back(v);
        }
    return ticks;
}

QString TickText(double v) { return QString::number(v, 'g', 4); }

}  // namespace

QColor FitPeriodColor(std::size_t k)
{
    static const QColor colors[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),
                                    QColor(214, 39, 40),  QColor(148, 103, 189), QColor(140, 86, 75),
                                    QColor(227, 119, 194), QColor(23, 190, 207), QColor(188, 189, 34),
                                    QColor(127, 127, 127)};
    return colors[k % (sizeof colors / sizeof colors[0])];
}

namespace {

// The plot's area and its logarithmic axes of duration and intensity.
struct TLogAxes {
    QRectF area;
    double tLow = 0, tHigh = 0, iLow = 0, iHigh = 0;
    double X(double t) const
    {
        return area.left() + area.width() * (std::log(t) - std::log(tLow)) / (std::log(tHigh) - std::log(tLow));
    }
    double Y(double i) const
    {
        return area.bottom() - area.height() * (std::log(i) - std::log(iLow)) / (std::log(iHigh) - std::log(iLow));
    }
};

// The axes' ranges: the table's durations and intensities, and a margin;
// the area left of the legend, above the duration's labels.
TLogAxes AxesFor(const fit::TTable& table, const QRectF& target, const QFontMetricsF& metrics, double unit,
                 double legendWidth)
{
    TLogAxes axes;
    double iLow = table.intensity[0][0], iHigh = iLow;
    for (const auto& row : table.intensity)
        for (const double i : row) {
            iLow = std::min(iLow, i);
            iHigh = std::max(iHigh, i);
        }
    axes.tLow = table.durations.front() / 1.25;
    axes.tHigh = table.durations.back() * 1.25;
    axes.iLow = iLow / 1.25;
    axes.iHigh = iHigh * 1.25;
    const double textHeight = metrics.height();
    const QRectF plot(target.left() + metrics.horizontalAdvance(QStringLiteral("0.05")) + 8 * unit + textHeight,
                      target.top() + 6 * unit, 0, 0);
    axes.area = plot;
    axes.area.setRight(target.right() - legendWidth - 6 * unit);
    axes.area.setBottom(target.bottom() - 2 * textHeight - 8 * unit);
    return axes;
}

// Grid, ticks and their labels, the frame and the axes' titles.
void DrawGrid(QPainter& painter, const TLogAxes& axes, const QRectF& target, double unit, double textHeight)
{
    QPen grid(QColor(220, 220, 220), 0.5 * unit);
    QPen axis(Qt::black, 0.8 * unit);
    for (const double t : LogTicks(axes.tLow, axes.tHigh)) {
        painter.setPen(grid);
        painter.drawLine(QPointF(axes.X(t), axes.area.top()), QPointF(axes.X(t), axes.area.bottom()));
        painter.setPen(Qt::black);
        const QString text = TickText(t);
        painter.drawText(QRectF(axes.X(t) - 30 * unit, axes.area.bottom() + 2 * unit, 60 * unit, textHeight), Qt::AlignHCenter | Qt::AlignTop, text);
    }
    for (const double i : LogTicks(axes.iLow, axes.iHigh)) {
        painter.setPen(grid);
        painter.drawLine(QPointF(axes.area.left(), axes.Y(i)), QPointF(axes.area.right(), axes.Y(i)));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(axes.area.left() - 60 * unit - 3 * unit, axes.Y(i) - textHeight / 2, 60 * unit, textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, TickText(i));
    }
    painter.setPen(axis);
    painter.drawRect(axes.area);
    painter.drawText(QRectF(axes.area.left(), axes.area.bottom() + textHeight + 4 * unit, axes.area.width(), textHeight),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("历时 t（分钟）"));
    painter.save();
    painter.translate(target.left() + textHeight / 2 + 1 * unit, axes.area.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-axes.area.height() / 2, -textHeight / 2, axes.area.height(), textHeight), Qt::AlignCenter,
                     QStringLiteral("暴雨强度 i（mm/min）"));
    painter.restore();
}

// Each period's curve of the form and its points of the table, clipped to
// the plot.
void DrawCurves(QPainter& painter, const TLogAxes& axes, const fit::TTable& table,
                const std::function<double(double t, double P)>& form, double unit)
{
    painter.save();
    painter.setClipRect(axes.area);
    for (std::size_t p = 0; p < table.periods.size(); ++p) {
        const QColor color = FitPeriodColor(p);
        QPainterPath curve;
        bool started = false;
        constexpr int kSteps = 120;
        for (int s = 0; s <= kSteps; ++s) {
            const double t = axes.tLow * std::pow(axes.tHigh / axes.tLow, static_cast<double>(s) / kSteps);
            const double i = form(t, table.periods[p]);
            if (!(i > 0) || !std::isfinite(i)) {
                started = false;
                continue;
            }
            const QPointF point(axes.X(t), axes.Y(i));
            if (started)
                curve.lineTo(point);
            else
                curve.moveTo(point);
            started = true;
        }
        painter.setPen(QPen(color, 0.9 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
        painter.setPen(QPen(color, 0.7 * unit));
        painter.setBrush(Qt::white);
        for (std::size_t d = 0; d < table.durations.size(); ++d)
            painter.drawEllipse(QPointF(axes.X(table.durations[d]), axes.Y(table.intensity[p][d])), 1.8 * unit, 1.8 * unit);
    }
    painter.restore();
}

// The legend: one line a period.
void DrawLegend(QPainter& painter, const TLogAxes& axes, const fit::TTable& table, double unit, double textHeight,
                double legendWidth)
{
    double ly = axes.area.top();
    for (std::size_t p = 0; p < table.periods.size(); ++p) {
        const double lx = axes.area.right() + 8 * unit;
        painter.setPen(QPen(FitPeriodColor(p), 0.9 * unit));
        painter.drawLine(QPointF(lx, ly + textHeight / 2), QPointF(lx + 12 * unit, ly + textHeight / 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(lx + 6 * unit, ly + textHeight / 2), 1.8 * unit, 1.8 * unit);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(lx + 15 * unit, ly, legendWidth, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("P = %1 年").arg(QString::fromStdString(fit::ShortNumber(table.periods[p]))));
        ly += textHeight * 1.3;
    }
}

}  // namespace

void PaintFitChart(QPainter& painter, const QRectF& target, const fit::TTable& table,
                   const std::function<double(double t, double P)>& form, double unit, const QFont& font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(target, Qt::white);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double textHeight = metrics.height();
    const double legendWidth = metrics.horizontalAdvance(QStringLiteral("P = 100 年")) + 22 * unit;
    const TLogAxes axes = AxesFor(table, target, metrics, unit, legendWidth);
    DrawGrid(painter, axes, target, unit, textHeight);
    DrawCurves(painter, axes, table, form, unit);
    DrawLegend(painter, axes, table, unit, textHeight, legendWidth);
    painter.restore();
}

}  // namespace chicago
