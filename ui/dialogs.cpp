#include "ui/dialogs.h"

#include <new>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/errors.h"

namespace chicago {

namespace {

// Shows `box` modally and gives the focus back afterwards.
void ExecRestoringFocus(QMessageBox& box)
{
    const QPointer<QWidget> window = QApplication::activeWindow();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.setWindowTitle(QString::fromUtf8(kApplicationTitle));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (window && window->isVisible()) {
        window->activateWindow();
        if (focus && focus->window() == window)
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

}  // namespace

void ShowErrorBox(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QString(), QString::fromStdString(ErrorBoxText(message)),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    ExecRestoringFocus(box);
}

void ShowMessageDialog(const std::string& text)
{
    QMessageBox box;
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    ExecRestoringFocus(box);
}

void RunUserCommand(const std::function<void()>& command) noexcept
{
    std::string message;
    try {
        command();
        return;
    } catch (const EAbort&) {
        return;
    } catch (const EException& e) {
        message = e.message();
    } catch (const std::bad_alloc&) {
        message = EOutOfMemory().message();
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    try {
        ShowErrorBox(message);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

}  // namespace chicago
