#include "chart/frequency_chart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include "chart/axis_ticks.h"

namespace chicago {

namespace {

constexpr double kTLow = 1, kTHigh = 200;

struct TAxes {
    QRectF area;
    double yLow = 0, yHigh = 1;
    double X(double T) const
    {
        return area.left() + area.width() * std::log(T / kTLow) / std::log(kTHigh / kTLow);
    }
    double Y(double depth) const { return area.bottom() - area.height() * (depth - yLow) / (yHigh - yLow); }
};

void DrawAxes(QPainter& painter, const TAxes& axes, const TAxisTicks& ticks, double unit, double textHeight,
              const QString& title)
{
    const QPen grid(QColor(220, 220, 220), 0.5 * unit);
    for (const double T : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0}) {
        painter.setPen(grid);
        painter.drawLine(QPointF(axes.X(T), axes.area.top()), QPointF(axes.X(T), axes.area.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(axes.X(T) - 20 * unit, axes.area.bottom() + 1 * unit, 40 * unit, textHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(T, 'g', 4));
    }
    for (std::size_t k = 0; k < ticks.values.size(); ++k) {
        painter.setPen(grid);
        painter.drawLine(QPointF(axes.area.left(), axes.Y(ticks.values[k])),
                         QPointF(axes.area.right(), axes.Y(ticks.values[k])));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(axes.area.left() - 42 * unit, axes.Y(ticks.values[k]) - textHeight / 2, 40 * unit,
                                textHeight),
                         Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(ticks.labels[k]));
    }
    painter.setPen(QPen(Qt::black, 0.8 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(axes.area);
    painter.drawText(QRectF(axes.area.left(), axes.area.top() - textHeight - 1 * unit, axes.area.width(), textHeight),
                     Qt::AlignLeft | Qt::AlignBottom, title);
    painter.drawText(QRectF(axes.area.left(), axes.area.bottom() + textHeight + 1 * unit, axes.area.width(),
                            textHeight),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("重现期 P（年）"));
}

// The curve from T = 1.05 to 200 years: (T, depth) where it has a value.
std::vector<QPointF> CurvePoints(const fit::TDurationFit& fit, fit::TSampling sampling)
{
    std::vector<QPointF> curve;
    for (int s = 0; s <= 100; ++s) {
        const double T = 1.05 * std::pow(kTHigh / 1.05, s / 100.0);
        const double x = fit::DesignDepth(fit, sampling, T);
        if (std::isfinite(x))
            curve.emplace_back(T, x);
    }
    return curve;
}

void DrawBand(QPainter& painter, const TAxes& axes, const std::vector<double>& periods, const std::vector<double>& low,
              const std::vector<double>& high)
{
    QPolygonF band;
    for (std::size_t p = 0; p < periods.size(); ++p)
        band << QPointF(axes.X(periods[p]), axes.Y(high[p]));
    for (std::size_t p = periods.size(); p-- > 0;)
        band << QPointF(axes.X(periods[p]), axes.Y(low[p]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(205, 222, 242));
    painter.drawPolygon(band);
}

void DrawCurveAndPoints(QPainter& painter, const TAxes& axes, const std::vector<QPointF>& curve,
                        const fit::TDurationFit& fit, double unit)
{
    QPainterPath path;
    for (std::size_t k = 0; k < curve.size(); ++k) {
        const QPointF p(axes.X(curve[k].x()), axes.Y(curve[k].y()));
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.setPen(QPen(QColor(31, 119, 180), 1.0 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(QPen(QColor(214, 39, 40), 0.7 * unit));
    painter.setBrush(Qt::white);
    for (std::size_t m = 0; m < fit.depths.size(); ++m)
        if (fit.periods[m] >= kTLow)
            painter.drawEllipse(QPointF(axes.X(fit.periods[m]), axes.Y(fit.depths[m])), 1.5 * unit, 1.5 * unit);
}

}  // namespace

void PaintFrequencyChart(QPainter& painter, const QRectF& target, const fit::TDurationFit& fit,
                         fit::TSampling sampling, const std::vector<double>& periods, const std::vector<double>& low,
                         const std::vector<double>& high, double unit, const QFont& font)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(target, Qt::white);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double h = metrics.height();
    const std::vector<QPointF> curve = CurvePoints(fit, sampling);
    double top = 0, bottom = fit.depths.empty() ? 0 : fit.depths.back();
    for (const QPointF& p : curve) {
        top = std::max(top, p.y());
        bottom = std::min(bottom, p.y());
    }
    for (const double d : fit.depths)
        top = std::max(top, d);
    for (const double d : high)
        top = std::max(top, d);
    for (const double d : low)
        bottom = std::min(bottom, d);
    const TAxisTicks ticks = TidyTicksCovering(std::max(0.0, bottom), top, 4);
    TAxes axes;
    axes.area = QRectF(target.left() + 44 * unit, target.top() + h + 3 * unit, target.width() - 50 * unit,
                       target.height() - 3 * h - 6 * unit);
    if (!ticks.values.empty()) {
        axes.yLow = ticks.values.front();
        axes.yHigh = ticks.values.back();
    }
    painter.save();
    painter.setClipRect(axes.area);
    if (!low.empty() && low.size() == periods.size())
        DrawBand(painter, axes, periods, low, high);
    DrawCurveAndPoints(painter, axes, curve, fit, unit);
    painter.restore();
    DrawAxes(painter, axes, ticks, unit, h,
             QStringLiteral("t = %1 分钟（雨量 mm）").arg(QString::fromStdString(fit::ShortNumber(fit.duration))));
    painter.restore();
}

}  // namespace chicago
