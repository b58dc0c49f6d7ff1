// The result window's chart control: the storm chart with the mouse
// handling of a chart window. Drag a rectangle down and to the right with
// the left button to zoom into it; drag with the left button up or to the
// left, or double-click, to go back to the whole storm; drag with the right
// button to scroll.
#pragma once

#include <QChartView>
#include <QPoint>

#include "chart/storm_chart.h"

class QRubberBand;

namespace chicago {

class TChartView : public QChartView {
    Q_OBJECT
public:
    explicit TChartView(QWidget* parent = nullptr);

    TStormChart* Chart() const { return chart_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TStormChart* chart_;
    QRubberBand* band_;
    QPoint zoomFrom_;
    QPoint scrollFrom_;
    bool zooming_ = false;
    bool scrolling_ = false;
};

}  // namespace chicago
