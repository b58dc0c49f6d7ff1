#include "ui/form_canvas.h"

#include <cmath>

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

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

void RefuseMaximise(QWidget& form, const QEvent& event, QSize designedSize)
{
    static constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event.type() != QEvent::WindowStateChange || !(form.windowState() & kRefused))
        return;
    // Not from inside the change itself: the window system is still busy
    // with it.
    const QPointer<QWidget> target = &form;
    QMetaObject::invokeMethod(
        &form,
        [target, designedSize] {
            if (!target || !(target->windowState() & kRefused))
                return;
            target->setWindowState(target->windowState() & ~kRefused);
            target->resize(designedSize);
        },
        Qt::QueuedConnection);
}

Qt::WindowFlags FormWindowFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace chicago
