#include "ui/success_line.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>

namespace chicago {

TSuccessLine::TSuccessLine(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("SuccessLine"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(4);
    setAutoFillBackground(true);
    // The hint's colours: the system's way of saying something in passing.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    hide();
    timer_.setSingleShot(true);
    timer_.setInterval(kShownMs);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

void TSuccessLine::Show(const QString& text)
{
    text_ = text;
    Place();
    show();
    raise();
    timer_.start();
}

void TSuccessLine::Place()
{
    const QWidget* window = parentWidget();
    const int height = fontMetrics().height() + 2 * margin() + 2;
    const int width = window->width();
    // Along the top, over the margins of the chart and the table: the
    // summary along the bottom stays in sight.
    setGeometry(0, 0, width, height);
    setText(fontMetrics().elidedText(text_, Qt::ElideMiddle, std::max(0, width - 2 * margin() - 2)));
    setToolTip(text_);
}

bool TSuccessLine::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && isVisible()) {
        switch (event->type()) {
        case QEvent::Resize: Place(); break;
        case QEvent::Hide: hide(); break;
        default: break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace chicago
