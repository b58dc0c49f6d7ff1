// The result window's chart control: the storm chart with the mouse
// handling of a chart window. Drag a rectangle down and to the right with
// the left button to zoom into it; drag with the left button up or to the
// left, or double-click, to go back to the whole storm; drag with the right
// button to scroll. The wheel zooms in and out around the pointer, out as
// far as the whole storm. The keys do the same: + and - zoom around the
// plot's centre by a notch, 0 goes back to the whole storm, and once zoomed
// the arrow keys scroll. Resting near the line shows the minute and the
// intensity there. A right click (without a drag), the Menu key and
// Shift+F10 ask for the context menu.
#pragma once

#include <cstddef>
#include <functional>

#include <QChartView>
#include <QPoint>
#include <QString>

#include "chart/storm_chart.h"

class QRubberBand;

namespace chicago {

class TChartView : public QChartView {
    Q_OBJECT
public:
    explicit TChartView(QWidget* parent = nullptr);

    TStormChart* Chart() const { return chart_; }

    // The factor of one wheel notch up (the view's span times it); a notch
    // down divides by it.
    static constexpr double kWheelZoom = 0.8;
    // What an arrow key scrolls, as a share of the plot.
    static constexpr double kArrowStep = 0.1;
    // How near the line, in pixels, the pointer shows a point's values.
    static constexpr double kHoverReach = 8;

    // The hint's text for the chart's point `index`; without one, the
    // minute and intensity are shown as numbers.
    void SetHoverText(std::function<QString(std::size_t index)> text) { hoverText_ = std::move(text); }
    // The hint the pointer at viewport position `at` shows; empty away from
    // the line.
    QString HoverTextAt(const QPoint& at) const;

signals:
    // The context menu is asked for at `globalPos`.
    void MenuRequested(QPoint globalPos);

public:

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The hint's own: the scene, which holds no hint of its own, would
    // hide it once the pointer rests.
    bool viewportEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // +, -, 0 and, once zoomed, the arrows; false for any other key.
    bool ZoomByKey(int key);

    TStormChart* chart_;
    QRubberBand* band_;
    QPoint zoomFrom_;
    QPoint scrollFrom_;
    QPoint rightFrom_;
    bool zooming_ = false;
    bool scrolling_ = false;
    bool scrolled_ = false;  // the right button has dragged since its press
    std::function<QString(std::size_t)> hoverText_;
};

}  // namespace chicago
