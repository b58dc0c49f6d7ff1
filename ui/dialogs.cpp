#include "ui/dialogs.h"

#include <algorithm>
#include <new>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "platform/errors.h"
#include "ui/guarded_application.h"
#include "ui/translations.h"

namespace chicago {

namespace {

constexpr QChar kBreakHere(0x200B);  // zero-width space: a line may break here

// The platform's message box: no minimise or maximise button, as wide as
// its caption needs, and a word too long for a line broken where the line
// ends instead of cut off at the box's edge.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(Icon icon, const QString& text) : QMessageBox(icon, QString(), QString())
    {
        setWindowFlags(kFlags);
        setWindowTitle(QString::fromUtf8(kApplicationTitle));
        setTextFormat(Qt::PlainText);
        setText(BreakLongWords(text));
    }

    // The caption in the window manager's title font, taken as the bold
    // form of the window's own, beside the title bar's icon and buttons:
    // room for four, since some window managers show minimise and maximise
    // whatever the box asks for.
    int CaptionWidth() const
    {
        QFont title = font();
        title.setBold(true);
        constexpr int kTitleBarExtras = 4 * 24 + 40;
        return QFontMetrics(title).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    }

    void setVisible(bool visible) override
    {
        // Setting the modality puts back the buttons of a plain dialog.
        if (visible && windowFlags() != kFlags)
            setWindowFlags(kFlags);
        QMessageBox::setVisible(visible);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);  // sizes the box to its text
        const int missing = CaptionWidth() - width();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (missing > 0 && label) {
            // Widen the text's room, and let the box size itself again.
            label->setMinimumWidth(label->width() + missing);
            QMessageBox::showEvent(event);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        QMessageBox::keyPressEvent(event);
        if (event == QKeySequence::Copy) {
            QClipboard* clipboard = QApplication::clipboard();
            clipboard->setText(clipboard->text().remove(kBreakHere));
        }
    }

private:
    static constexpr Qt::WindowFlags kFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

    // Words wider than the widest line the box lays out get a break
    // opportunity after every character.
    QString BreakLongWords(const QString& text) const
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int line = std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500) - 60;
        const QFontMetrics metrics(font());
        QString out;
        out.reserve(text.size());
        qsizetype start = 0;
        while (start <= text.size()) {
            qsizetype end = start;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            const QString word = text.mid(start, end - start);
            if (metrics.horizontalAdvance(word) > line) {
                for (qsizetype i = 0; i < word.size(); ++i) {
                    out += word[i];
                    if (!word[i].isHighSurrogate())
                        out += kBreakHere;
                }
            } else {
                out += word;
            }
            if (end < text.size())
                out += text[end];
            start = end + 1;
        }
        return out;
    }
};

// Shows `box` modally and gives the focus back afterwards.
void ExecRestoringFocus(QMessageBox& box)
{
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (window && window->isVisible()) {
        window->activateWindow();
        if (focus && focus->window() == window)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// The box of `text` with its one button, "OK" as it stands in every
// language (Qt's own catalog would turn a standard button into 确定).
void ShowWithOk(QMessageBox::Icon icon, const std::string& text)
{
    TMessageBox box(icon, QString::fromStdString(text));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    ExecRestoringFocus(box);
}

}  // namespace

void ShowErrorBox(const std::string& message) { ShowWithOk(QMessageBox::Critical, ErrorBoxText(message)); }

void ShowMessageDialog(const std::string& text) { ShowWithOk(QMessageBox::NoIcon, text); }

void RunUserCommand(const std::function<void()>& command) noexcept
{
    std::string message;
    try {
        command();
        return;
    } catch (const EAbort&) {
        return;
    } catch (const EException& e) {
        message = WindowText(e.text()).toStdString();
    } catch (const std::bad_alloc&) {
        message = EOutOfMemory().message();
    } catch (...) {
        message = WindowInternalErrorText();
    }
    try {
        ShowErrorBox(message);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

}  // namespace chicago
