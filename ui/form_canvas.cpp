#include "ui/form_canvas.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace chicago {

namespace {

// A label that sets its line as the layouts' face does: the character cell
// is the font's pixel height, 86 % of it above the baseline. Faces with a
// taller line would otherwise lose their descenders at the label's bottom.
class TFormLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().windowText().color());
        const QFont& f = font();
        const qreal height = f.pixelSize() > 0 ? f.pixelSize() : QFontMetricsF(f).height();
        painter.drawText(QPointF(0, std::round(height * 0.86)), text());
    }
};

}  // namespace

QWidget* MakeCanvas(QMainWindow& window)
{
    auto* area = new QScrollArea(&window);
    area->setObjectName(QStringLiteral("ClientArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("Canvas"));
    area->setWidget(canvas);
    window.setCentralWidget(area);
    return canvas;
}

void FitCanvas(QWidget& canvas)
{
    QRect extent;
    for (const QObject* child : canvas.children()) {
        if (const auto* w = qobject_cast<const QWidget*>(child))
            extent |= w->geometry();
    }
    canvas.setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

QLabel* MakeLabel(QWidget& canvas, const char* name, const QRect& geometry, const QString& caption,
                  const QFont& font, const QColor& colour)
{
    auto* label = new TFormLabel(caption, &canvas);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(false);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    label->setIndent(0);
    label->setContentsMargins(0, 0, 0, 0);
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    return label;
}

void FitLabelToText(QLabel& label)
{
    const QFont& f = label.font();
    const QFontMetricsF metrics(f);
    const qreal height = f.pixelSize() > 0 ? f.pixelSize() : metrics.height();
    // TFormLabel's baseline, and the ink of the text around it: the
    // deepest descender below it, the last glyph's right edge.
    const QRectF ink = metrics.tightBoundingRect(label.text());
    const int needHeight = static_cast<int>(std::ceil(std::round(height * 0.86) + std::max<qreal>(0, ink.bottom())));
    const int needWidth =
        static_cast<int>(std::ceil(std::max(metrics.horizontalAdvance(label.text()), ink.right())));
    const QSize laidOut = label.property("laidOutSize").isValid() ? label.property("laidOutSize").toSize()
                                                                  : label.size();
    label.setProperty("laidOutSize", laidOut);
    label.resize(std::max(laidOut.width(), needWidth), std::max(laidOut.height(), needHeight));
}

namespace {

constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;

// The frame a window manager puts around the form; before the form is
// mapped, Qt does not know it yet: then a title bar and thin borders.
QMargins FrameOf(const QWidget& form)
{
    const QRect frame = form.frameGeometry();
    const QRect client = form.geometry();
    const QMargins m(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
    if (!m.isNull())
        return m;
    return QMargins(1, 19 + 1, 1, 1);
}

}  // namespace

void TFormPlacement::FitOnScreen(QWidget& form)
{
    frame_ = FrameOf(form);
    QScreen* screen = QGuiApplication::screenAt(position_ + QPoint(frame_.left(), frame_.top()));
    if (screen == nullptr)
        screen = form.screen();
    QSize client = size_;
    QPoint at = position_;
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        const int extraW = frame_.left() + frame_.right();
        const int extraH = frame_.top() + frame_.bottom();
        client = client.boundedTo(QSize(std::max(1, area.width() - extraW), std::max(1, area.height() - extraH)));
        const QSize outer(client.width() + extraW, client.height() + extraH);
        at.setX(std::clamp(at.x(), area.left(), area.left() + area.width() - outer.width()));
        at.setY(std::clamp(at.y(), area.top(), area.top() + area.height() - outer.height()));
    }
    // The form's own moves are not the user's: position_ stays the place
    // asked for, to fit again once the real frame is known.
    fitting_ = true;
    if (form.size() != client)
        form.resize(client);
    if (form.pos() != at)
        form.move(at);
    fitting_ = false;
}

void TFormPlacement::Shown(QWidget& form)
{
    if (!(form.windowState() & kRefused))
        FitOnScreen(form);
    RefitWhenFramed(form);
}

void TFormPlacement::RefitWhenFramed(QWidget& form)
{
    // An X window manager tells the frame it gives a form (and, after a
    // maximise, the frame it gives back) some time after the form's move,
    // and Qt passes no event on for it: look again a little later.
    const QPointer<QWidget> target = &form;
    for (const int ms : {50, 250, 1000}) {
        QTimer::singleShot(ms, &form, [this, target] {
            if (target && target->isVisible() && !(target->windowState() & (kRefused | Qt::WindowMinimized)) &&
                FrameOf(*target) != frame_)
                FitOnScreen(*target);
        });
    }
}

void TFormPlacement::Moved(QWidget& form)
{
    if (restoring_ || fitting_ || (form.windowState() & (kRefused | Qt::WindowMinimized)) || !form.isVisible())
        return;
    const QMargins frame = FrameOf(form);
    if (frame != frame_) {
        // The window manager has framed the form since it was placed: place
        // it again with the real frame.
        FitOnScreen(form);
        return;
    }
    // A window manager may move a form before it tells of the maximised
    // state: a form that now fills its screen is not where the user put it.
    if (QScreen* screen = form.screen()) {
        const QRect area = screen->availableGeometry();
        const QRect outer = form.frameGeometry();
        if (outer.width() >= area.width() && outer.height() >= area.height())
            return;
    }
    position_ = form.pos();
}

void TFormPlacement::StateChanged(QWidget& form, const QEvent& event)
{
    // A window manager frames a form after it is mapped and activates it
    // then, without necessarily moving it: the frame it got is known now.
    if (event.type() == QEvent::ActivationChange && form.isVisible() &&
        !(form.windowState() & (kRefused | Qt::WindowMinimized)) && FrameOf(form) != frame_) {
        FitOnScreen(form);
        return;
    }
    if (event.type() != QEvent::WindowStateChange || !(form.windowState() & kRefused))
        return;
    // Not from inside the change itself: the window system is still busy
    // with it.
    const QPointer<QWidget> target = &form;
    QMetaObject::invokeMethod(
        &form,
        [this, target] {
            if (!target || !(target->windowState() & kRefused))
                return;
            restoring_ = true;
            target->setWindowState(target->windowState() & ~kRefused);
            restoring_ = false;
            FitOnScreen(*target);
            RefitWhenFramed(*target);
        },
        Qt::QueuedConnection);
}

Qt::WindowFlags FormWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace chicago
