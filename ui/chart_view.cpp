#include "ui/chart_view.h"

#include <QMouseEvent>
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
        scrollFrom_ = at;
    }
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TChartView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (zooming_)
        band_->setGeometry(QRect(zoomFrom_, at).normalized());
    if (scrolling_ && at != scrollFrom_) {
        chart_->ScrollByPixels(at - scrollFrom_);
        scrollFrom_ = at;
    }
    event->accept();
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
    } else if (event->button() == Qt::RightButton) {
        scrolling_ = false;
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
