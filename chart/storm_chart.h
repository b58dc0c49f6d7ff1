// The rain-intensity chart of the result window: one red line of intensity
// over time under the title "芝加哥暴雨曲线", zoomed and scrolled by the
// user. The saved pictures are drawn by chart/chart_pictures.h.
#pragma once

#include <vector>

#include <QChart>
#include <QLineSeries>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QValueAxis>


class QPainter;

namespace chicago {

// The chart keeps every point itself and hands the line series only what
// the plot can show: with more points than the plot has pixel columns, each
// column gets the first, lowest, highest and last point that falls in it,
// which draws the same line from a few thousand points however long the
// storm. Zooming and scrolling pick the points again.
//
// Like every QGraphicsWidget it needs a QApplication (the offscreen platform
// will do) but no window.
class TStormChart : public QChart {
    Q_OBJECT
public:
    explicit TStormChart(QGraphicsItem* parent = nullptr);

    // Adds a point in X order: after the last point when x is not smaller
    // than its X, otherwise right after the last point whose X is not
    // greater than x. Shown at the next Refresh().
    void AddPoint(double x, double y);
    // Makes room for `count` points in all, so that adding them moves
    // nothing; when memory does not allow, nothing changes.
    void ReservePoints(std::size_t count);
    void ClearPoints();
    // Replaces all points; they must be in ascending X. Shown at once.
    void SetPoints(std::vector<QPointF> points);
    const std::vector<QPointF>& Points() const { return points_; }

    // Scales both axes to the points (undoing any zoom) and redraws.
    void Refresh();

    // Shows the rectangle of chart coordinates (pixels) given.
    void ZoomToArea(const QRectF& area);
    // Scales the view by `factor` (below 1: closer) around the chart
    // position `at` (pixels), whose value stays under it; a view that would
    // show more than the whole storm goes back to the automatic scale.
    void ZoomAround(const QPointF& at, double factor);
    // Back to the automatic scale.
    void ResetZoom();
    bool IsZoomed() const { return zoomed_; }
    // Moves the view so that the line follows a mouse moved by delta pixels.
    void ScrollByPixels(const QPointF& delta);

    QLineSeries* Series() const { return series_; }
    QValueAxis* AxisX() const { return axisX_; }
    QValueAxis* AxisY() const { return axisY_; }

private:
    // The automatic scale's ranges: X across, Y (from top() to bottom()) up.
    QRectF WholeRange() const;
    void SetRange(double xMin, double xMax, double yMin, double yMax);
    void UpdateTicks();
    void UpdateSeries();

    std::vector<QPointF> points_;
    QLineSeries* series_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
    bool zoomed_ = false;
    bool updating_ = false;
};

// The points of `points` (ascending X) that draw the line between xMin and
// xMax on a plot `columns` pixels wide: all of them, with one neighbour
// outside each end, when there are at most four per column; otherwise the
// first, lowest, highest and last point of each column, in X order.
std::vector<QPointF> PointsForDisplay(const std::vector<QPointF>& points, double xMin, double xMax,
                                      int columns);

// Draws the chart of `points` (ascending X, e.g. x = minute, y = intensity
// in mm/min) into `target` of `painter`, as the result window shows it at
// that size.
void PaintStormChart(QPainter& painter, const QRectF& target, const std::vector<QPointF>& points);

}  // namespace chicago
