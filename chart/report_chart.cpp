#include "chart/report_chart.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QString>

#include "chart/axis_ticks.h"
#include "chart/fonts.h"
#include "chart/storm_chart.h"
#include "export/picture_format.h"
#include "platform/regional.h"

namespace chicago {

namespace {

const QColor kLineColor(255, 0, 0);
const QColor kGridColor(222, 222, 222);
const QColor kTitleColor(0, 0, 255);

// Text below this many pixels is not read any more, whatever the picture's
// size; a small picture keeps it and gives the plot less room.
constexpr double kSmallestLabel = 9;

QFont FontOfSize(double pixels) { return SansFont(std::max(1, static_cast<int>(std::lround(pixels)))); }

// The pieces of the picture that fit, from everything down to the plot
// alone for the tiniest sizes.
enum class TDetail { All, NoTitles, PlotOnly };

struct TLayout {
    QRectF plot;
    TAxisTicks xTicks, yTicks;
    double xMin = 0, xMax = 1;
    bool titles = false, labels = false;
};

class TReportPainter {
public:
    TReportPainter(QPainter& painter, const QRectF& target, const std::vector<QPointF>& points,
                   const TChartBlocks& blocks, std::string_view decimalSeparator)
        : painter_(painter), target_(target), points_(points), blocks_(blocks), separator_(decimalSeparator)
    {
        const double s = ReportScale(target);
        labelFont_ = FontOfSize(std::max(kSmallestLabel, 13 * s));
        axisTitleFont_ = FontOfSize(std::max(kSmallestLabel, 14 * s));
        titleFont_ = FontOfSize(std::max(kSmallestLabel + 1, 16 * s));
        margin_ = std::max(3.0, 10 * s);
        gap_ = std::max(2.0, 5 * s);
        tick_ = std::max(2.0, 5 * s);
        lineWidth_ = std::max(2.0, 3 * s);
        gridWidth_ = std::max(1.0, s);
        axisWidth_ = std::max(1.0, 1.25 * s);
    }

    void Paint()
    {
        FindRanges();
        TLayout layout;
        for (TDetail detail : {TDetail::All, TDetail::NoTitles, TDetail::PlotOnly}) {
            layout = Layout(detail);
            if (detail == TDetail::PlotOnly ||
                (layout.plot.width() >= 0.4 * target_.width() && layout.plot.height() >= 0.35 * target_.height()))
                break;
        }
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        painter_.fillRect(target_, Qt::white);
        DrawGrid(layout);
        DrawSeries(layout);
        DrawAxes(layout);
        if (layout.labels)
            DrawLabels(layout);
        if (layout.titles)
            DrawTitles(layout);
        painter_.restore();
    }

private:
    QFontMetricsF Metrics(const QFont& font) const { return QFontMetricsF(font, painter_.device()); }

    void FindRanges()
    {
        if (points_.empty()) {
            xMin_ = 0;
            xMax_ = 1;
            return;
        }
        xMin_ = points_.front().x();
        xMax_ = points_.back().x() + std::max(blocks_.step, 0.0);
        if (!(xMax_ > xMin_))
            xMax_ = xMin_ + 1;
        yLow_ = 0;
        yHigh_ = 0;
        for (const QPointF& p : points_) {
            yLow_ = std::min(yLow_, p.y());
            yHigh_ = std::max(yHigh_, p.y());
        }
    }

    TLayout Layout(TDetail detail) const
    {
        TLayout layout;
        layout.xMin = xMin_;
        layout.xMax = xMax_;
        layout.titles = detail == TDetail::All;
        layout.labels = detail != TDetail::PlotOnly;
        const QFontMetricsF label = Metrics(labelFont_);
        const double labelHeight = label.height();
        const double titleHeight = layout.titles ? Metrics(titleFont_).height() + gap_ : 0;
        const double axisTitleHeight = layout.titles ? Metrics(axisTitleFont_).height() + gap_ : 0;
        const double labelRoom = layout.labels ? labelHeight + gap_ + tick_ : axisWidth_;

        // Top: the title, then half a label, so that the highest y label
        // stays whole. Bottom: ticks, x labels and the axis title.
        double top = target_.top() + margin_ + titleHeight + (layout.labels ? labelHeight / 2 : 0);
        double bottom = target_.bottom() - margin_ - axisTitleHeight - labelRoom;
        if (bottom - top < 1)
            bottom = top + 1;
        layout.yTicks = YTicks(bottom - top, labelHeight);

        // Left: the axis title (turned), then the widest y label.
        double yLabelWidth = 0;
        if (layout.labels)
            for (const std::string& text : layout.yTicks.labels)
                yLabelWidth = std::max(yLabelWidth, label.horizontalAdvance(QString::fromStdString(text)));
        const double left = target_.left() + margin_ + axisTitleHeight +
                            (layout.labels ? yLabelWidth + gap_ + tick_ : axisWidth_);
        // Right: half of the last x label, which may sit at the right end;
        // on Windows as much of its ink as lies right of its middle (some of
        // the faces there draw a pixel past the advance).
        double right = target_.right() - margin_;
        if (layout.labels) {
            const TAxisTicks guess = XTicks(right - left);
            if (!guess.labels.empty()) {
                const QString last = QString::fromStdString(guess.labels.back());
                const double half = label.horizontalAdvance(last) / 2;
#ifdef _WIN32
                const double ink = std::max(half, label.boundingRect(last).right() - half);
#else
                const double ink = half;
#endif
                right = std::min(right, target_.right() - 1 - ink);
            }
        }
        if (right - left < 1)
            right = left + 1;
        layout.plot = QRectF(QPointF(left, top), QPointF(right, bottom));
        layout.xTicks = XTicks(layout.plot.width());
        return layout;
    }

    // As many y steps as leave about three label heights between labels,
    // and never less than one and a half.
    TAxisTicks YTicks(double height, double labelHeight) const
    {
        int parts = std::max(1, static_cast<int>(height / (3 * labelHeight)));
        for (;; --parts) {
            TAxisTicks ticks = TidyTicksCovering(yLow_, yHigh_, parts);
            if (ticks.values.size() < 2)
                ticks = TidyTicksCovering(0, 1, parts);  // values beyond any scale
            WithSeparator(ticks);
            const double steps = ticks.values.size() > 1 ? ticks.values.size() - 1 : 1;
            if (parts <= 1 || height / steps >= 1.5 * labelHeight)
                return ticks;
        }
    }

    // As many x steps as leave room for the widest label and a gap of two
    // letters between labels.
    TAxisTicks XTicks(double width) const
    {
        const QFontMetricsF label = Metrics(labelFont_);
        const double letter = label.horizontalAdvance(QLatin1Char('0'));
        int parts = std::max(1, static_cast<int>(width / (4 * letter)));
        for (;; --parts) {
            TAxisTicks ticks = TidyTicks(xMin_, xMax_, parts);
            WithSeparator(ticks);
            double widest = 0;
            for (const std::string& text : ticks.labels)
                widest = std::max(widest, label.horizontalAdvance(QString::fromStdString(text)));
            const double pixelsPerStep = width * ticks.step / (xMax_ - xMin_);
            if (parts <= 1 || pixelsPerStep >= widest + 2 * letter)
                return ticks;
        }
    }

    // The labels with the page's decimal separator in place of ".".
    void WithSeparator(TAxisTicks& ticks) const
    {
        if (separator_ == ".")
            return;
        for (std::string& label : ticks.labels)
            label = WithDecimalSeparator(std::move(label), separator_);
    }

    static double X(const TLayout& layout, double x)
    {
        return layout.plot.left() + (x - layout.xMin) / (layout.xMax - layout.xMin) * layout.plot.width();
    }
    static double Y(const TLayout& layout, double y)
    {
        const double low = layout.yTicks.values.front();
        const double high = layout.yTicks.values.back();
        return layout.plot.bottom() - (y - low) / (high - low) * layout.plot.height();
    }

    void DrawGrid(const TLayout& layout)
    {
        QPen pen(kGridColor, gridWidth_);
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        for (double x : layout.xTicks.values)
            painter_.drawLine(QPointF(X(layout, x), layout.plot.top()), QPointF(X(layout, x), layout.plot.bottom()));
        for (double y : layout.yTicks.values)
            painter_.drawLine(QPointF(layout.plot.left(), Y(layout, y)), QPointF(layout.plot.right(), Y(layout, y)));
    }

    void DrawSeries(const TLayout& layout)
    {
        if (points_.empty())
            return;
        const int columns = std::max(1, static_cast<int>(std::ceil(layout.plot.width())));
        const bool isBlocks = blocks_.step > 0;
        std::vector<QPointF> line;
        if (isBlocks) {
            // The outline of the blocks: up from 0 at the start, each value
            // held over its block, down to 0 at the end.
            line.reserve(2 * points_.size() + 2);
            line.emplace_back(points_.front().x(), 0);
            for (const QPointF& p : points_) {
                line.emplace_back(p.x(), p.y());
                line.emplace_back(p.x() + blocks_.step, p.y());
            }
            line.emplace_back(points_.back().x() + blocks_.step, 0);
        }
        const std::vector<QPointF>& source = isBlocks ? line : points_;
        const std::vector<QPointF> shown = PointsForDisplay(source, layout.xMin, layout.xMax, columns);
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(shown.size()));
        for (const QPointF& p : shown)
            polygon << QPointF(X(layout, p.x()), Y(layout, p.y()));

        painter_.save();
        painter_.setClipRect(layout.plot.adjusted(-lineWidth_, -lineWidth_, lineWidth_, lineWidth_));
        QPen pen(kLineColor, lineWidth_);
        pen.setJoinStyle(isBlocks ? Qt::MiterJoin : Qt::RoundJoin);
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolyline(polygon);
        painter_.restore();
    }

    void DrawAxes(const TLayout& layout)
    {
        QPen pen(Qt::black, axisWidth_);
        pen.setCapStyle(Qt::SquareCap);
        painter_.setPen(pen);
        const QRectF& plot = layout.plot;
        painter_.drawLine(plot.bottomLeft(), plot.bottomRight());
        painter_.drawLine(plot.bottomLeft(), plot.topLeft());
        if (!layout.labels)
            return;
        pen.setCapStyle(Qt::FlatCap);
        painter_.setPen(pen);
        for (double x : layout.xTicks.values)
            painter_.drawLine(QPointF(X(layout, x), plot.bottom()), QPointF(X(layout, x), plot.bottom() + tick_));
        for (double y : layout.yTicks.values)
            painter_.drawLine(QPointF(plot.left() - tick_, Y(layout, y)), QPointF(plot.left(), Y(layout, y)));
    }

    void DrawLabels(const TLayout& layout)
    {
        painter_.setFont(labelFont_);
        painter_.setPen(Qt::black);
        const QFontMetricsF metrics = Metrics(labelFont_);
        const double height = metrics.height();
        const QRectF& plot = layout.plot;
        for (std::size_t k = 0; k < layout.yTicks.values.size(); ++k) {
            const QString text = QString::fromStdString(layout.yTicks.labels[k]);
            const double y = Y(layout, layout.yTicks.values[k]);
            const double right = plot.left() - tick_ - gap_;
            const QRectF box(QPointF(target_.left(), y - height / 2), QPointF(right, y + height / 2));
            painter_.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
        }
        for (std::size_t k = 0; k < layout.xTicks.values.size(); ++k) {
            const QString text = QString::fromStdString(layout.xTicks.labels[k]);
            const double x = X(layout, layout.xTicks.values[k]);
            const double width = metrics.horizontalAdvance(text);
            const QRectF box(x - width / 2 - 1, plot.bottom() + tick_ + gap_ / 2, width + 2, height);
            if (box.left() < target_.left() || box.right() > target_.right())
                continue;  // a label that would be cut is left out
            painter_.drawText(box, Qt::AlignCenter, text);
        }
    }

    void DrawTitles(const TLayout& layout)
    {
        const QRectF& plot = layout.plot;
        const double labelHeight = Metrics(labelFont_).height();

        painter_.setFont(titleFont_);
        painter_.setPen(kTitleColor);
        const double titleHeight = Metrics(titleFont_).height();
        const TStormChartTexts texts = StormChartTexts(blocks_.language);
        painter_.drawText(QRectF(target_.left(), target_.top() + margin_, target_.width(), titleHeight),
                          Qt::AlignCenter, blocks_.title.empty() ? texts.title : QString::fromStdString(blocks_.title));

        painter_.setPen(Qt::black);
        const QFontMetricsF axis = Metrics(axisTitleFont_);
        const double axisHeight = axis.height();
        const QString& xTitle = texts.xTitle;
        const QString& yTitle = texts.yTitle;
        const double xTitleTop = plot.bottom() + tick_ + gap_ + labelHeight + gap_ / 2;
        painter_.setFont(FittingFont(xTitle, plot.width() + plot.left() - target_.left()));
        painter_.drawText(QRectF(plot.left(), xTitleTop, plot.width(), axisHeight), Qt::AlignCenter, xTitle);

        // The y title, turned a quarter left, centred on the plot's height.
        painter_.save();
        painter_.setFont(FittingFont(yTitle, plot.height() + 2 * margin_));
        painter_.translate(target_.left() + margin_ + axisHeight / 2, plot.center().y());
        painter_.rotate(-90);
        painter_.drawText(QRectF(-target_.height() / 2, -axisHeight / 2, target_.height(), axisHeight),
                          Qt::AlignCenter, yTitle);
        painter_.restore();
    }

    // The axis titles' font, smaller where the title would be longer than
    // the room it has.
    QFont FittingFont(const QString& text, double room) const
    {
        QFont font = axisTitleFont_;
        while (font.pixelSize() > 6 && Metrics(font).horizontalAdvance(text) > room)
            font.setPixelSize(font.pixelSize() - 1);
        return font;
    }

    QPainter& painter_;
    const QRectF target_;
    const std::vector<QPointF>& points_;
    const TChartBlocks blocks_;
    const std::string separator_;
    QFont labelFont_, axisTitleFont_, titleFont_;
    double margin_, gap_, tick_, lineWidth_, gridWidth_, axisWidth_;
    double xMin_ = 0, xMax_ = 1, yLow_ = 0, yHigh_ = 0;
};

}  // namespace

double ReportScale(const QRectF& target)
{
    return std::min(target.width() / kPictureWidth, target.height() / kPictureHeight);
}

TStormChartTexts StormChartTexts(TLanguage language)
{
    if (language == TLanguage::English)
        return {QStringLiteral("Chicago design storm"), QStringLiteral("Duration (min)"),
                QStringLiteral("Intensity (mm/min)")};
    return {QStringLiteral("芝加哥暴雨曲线"), QStringLiteral("降雨历时(min)"), QStringLiteral("降雨强度(mm/min)")};
}

void PaintReportChart(QPainter& painter, const QRectF& target, const std::vector<QPointF>& points,
                      const TChartBlocks& blocks, std::string_view decimalSeparator)
{
    TReportPainter(painter, target, points, blocks, decimalSeparator).Paint();
}

}  // namespace chicago
