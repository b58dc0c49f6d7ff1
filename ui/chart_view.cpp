#include "ui/chart_view.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QRubberBand>

namespace chicago {

namespace {
// A drag shorter than this is a click.
constexpr int kDragThreshold = 3;
}  // namespace

TChartView::TChartView(QWidget* parent)
    // Built with its chart: a view made without one makes a default chart
    // of its own, which setChart would then orphan.
    : QChartView(new TStormChart, parent),
      chart_(static_cast<TStormChart*>(chart())),
      band_(new QRubberBand(QRubberBand::Rectangle, this))
{
    setRubberBand(QChartView::NoRubberBand);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::white);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The hint follows the pointer with no button down.
    viewport()->setMouseTracking(true);
}

QString TChartView::HoverTextAt(const QPoint& at) const
{
    const std::vector<QPointF>& points = chart_->Points();
    const QPointF scenePos = mapToScene(at);
    if (points.empty() || !chart_->plotArea().contains(scenePos))
        return {};
    // The points near the pointer across, then the nearest of them on screen.
    const double reach = kHoverReach;
    const double xLow = chart_->mapToValue(scenePos - QPointF(reach, 0), chart_->Series()).x();
    const double xHigh = chart_->mapToValue(scenePos + QPointF(reach, 0), chart_->Series()).x();
    const auto byX = [](const QPointF& p, double x) { return p.x() < x; };
    auto it = std::lower_bound(points.begin(), points.end(), xLow, byX);
    double best = reach * reach;
    std::size_t found = points.size();
    // At most a few hundred points fall within reach of a pointer even on
    // a long storm's whole view; beyond that, any of them is as good.
    for (int seen = 0; it != points.end() && it->x() <= xHigh && seen < 4096; ++it, ++seen) {
        const QPointF d = chart_->mapToPosition(*it, chart_->Series()) - scenePos;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance <= best) {
            best = distance;
            found = static_cast<std::size_t>(it - points.begin());
        }
    }
    if (found == points.size())
        return {};
    if (hoverText_)
        return hoverText_(found);
    return QStringLiteral("%1 min, %2 mm/min").arg(points[found].x()).arg(points[found].y(), 0, 'f', 4);
}

void TChartView::wheelEvent(QWheelEvent* event)
{
    // Each notch of 120 eighths of a degree; a touchpad's smaller steps add up.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) {
        double factor = 1;
        for (int i = 0; i < std::abs(notches); ++i)
            factor *= notches > 0 ? kWheelZoom : 1 / kWheelZoom;
        chart_->ZoomAround(mapToScene(event->position().toPoint()), factor);
    }
    // Not handed on: the view would scroll its scene.
    event->accept();
}

void TChartView::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && shift)) {
        emit MenuRequested(viewport()->mapToGlobal(viewport()->rect().center()));
        event->accept();
        return;
    }
    if (ZoomByKey(event->key())) {
        event->accept();
        return;
    }
    QChartView::keyPressEvent(event);
}

bool TChartView::ZoomByKey(int key)
{
    const QRectF plot = chart_->plotArea();
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the + key unshifted
        chart_->ZoomAround(plot.center(), kWheelZoom);
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        chart_->ZoomAround(plot.center(), 1 / kWheelZoom);
        return true;
    case Qt::Key_0:
        chart_->ResetZoom();
        return true;
    default:
        break;
    }
    // The arrows move the view, as a drag of the line would, a tenth of the
    // plot a press; the whole storm has nowhere to go.
    if (!chart_->IsZoomed())
        return false;
    const double across = plot.width() * kArrowStep;
    const double up = plot.height() * kArrowStep;
    switch (key) {
    case Qt::Key_Left: chart_->ScrollByPixels(QPointF(across, 0)); return true;
    case Qt::Key_Right: chart_->ScrollByPixels(QPointF(-across, 0)); return true;
    case Qt::Key_Up: chart_->ScrollByPixels(QPointF(0, up)); return true;
    case Qt::Key_Down: chart_->ScrollByPixels(QPointF(0, -up)); return true;
    default: return false;
    }
}

void TChartView::contextMenuEvent(QContextMenuEvent* event)
{
    // The right button scrolls when dragged: its menu comes with a release
    // that has not moved.
    if (event->reason() != QContextMenuEvent::Mouse)
        emit MenuRequested(viewport()->mapToGlobal(viewport()->rect().center()));
    event->accept();
}

void TChartView::paintEvent(QPaintEvent* event)
{
    QChartView::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus mark: a dotted frame just inside the bevel.
    QPainter painter(viewport());
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    focus.backgroundColor = Qt::white;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}

void TChartView::focusInEvent(QFocusEvent* event)
{
    QChartView::focusInEvent(event);
    viewport()->update();
}

void TChartView::focusOutEvent(QFocusEvent* event)
{
    QChartView::focusOutEvent(event);
    viewport()->update();
}

void TChartView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        zooming_ = true;
        zoomFrom_ = at;
        band_->setGeometry(QRect(at, QSize()));
        band_->show();
    } else if (event->button() == Qt::RightButton) {
        scrolling_ = true;
        scrolled_ = false;
        scrollFrom_ = at;
        rightFrom_ = at;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TChartView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (zooming_)
        band_->setGeometry(QRect(zoomFrom_, at).normalized());
    if (scrolling_ && (scrolled_ || (at - rightFrom_).manhattanLength() > kDragThreshold)) {
        scrolled_ = true;
        if (at != scrollFrom_) {
            chart_->ScrollByPixels(at - scrollFrom_);
            scrollFrom_ = at;
        }
    }
    if (event->buttons() == Qt::NoButton) {
        const QString hint = HoverTextAt(at);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    }
    event->accept();
}

bool TChartView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QChartView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString hint = HoverTextAt(help->pos());
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), hint, this);
    // Taken: the scene is not asked, and does not hide the hint shown.
    event->setAccepted(!hint.isEmpty());
    return true;
}

void TChartView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && zooming_) {
        zooming_ = false;
        band_->hide();
        const QPoint drag = at - zoomFrom_;
        if (drag.x() > kDragThreshold && drag.y() > kDragThreshold)
            chart_->ZoomToArea(QRectF(mapToScene(zoomFrom_), mapToScene(at)));
        else if (drag.x() < -kDragThreshold || drag.y() < -kDragThreshold)
            chart_->ResetZoom();
    } else if (event->button() == Qt::RightButton && scrolling_) {
        scrolling_ = false;
        if (!scrolled_)
            emit MenuRequested(event->globalPosition().toPoint());
    }
    event->accept();
}

void TChartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        chart_->ResetZoom();
    event->accept();
}

}  // namespace chicago
