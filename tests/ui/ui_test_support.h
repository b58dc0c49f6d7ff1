// Helpers for driving the windows in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/application.h"

namespace chicago::test {

// What a modal box showed before it was closed.
struct TShownDialog {
    QString title;
    QString text;  // as the user reads it: without zero-width break marks
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::WindowFlags flags;
    QSize size;
    // Every line of the text, laid out as the box lays it out, lies inside
    // the box.
    bool textInside = false;
};

// Watches for modal message boxes while alive, notes each one and closes it
// with `key` (Enter by default). Any modal window still open after
// `timeoutMs` is closed as well, so a test never hangs on one.
class TDialogCatcher {
public:
    explicit TDialogCatcher(int key = Qt::Key_Return, int timeoutMs = 10000);
    ~TDialogCatcher();

    const std::vector<TShownDialog>& Shown() const { return shown_; }

private:
    void Poll();

    int key_;
    QTimer timer_;
    qint64 deadline_;
    std::vector<TShownDialog> shown_;
    QPointer<QMessageBox> last_;
};

// Runs each test in a fresh temporary working directory, where the windows
// write their data files.
class TInTempDirectory : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString FilePath(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // The file's bytes; empty when it is missing.
    std::string ReadFile(const char* name) const;
    bool FileExists(const char* name) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The program's windows made for each test (TApplicationForms), with the
// parameter window shown.
class TWithParameterWindow : public TInTempDirectory {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    std::unique_ptr<TApplicationForms> forms_;
};

// Runs `during` on the first modal D that shows up while `open` runs, then
// presses OK (when `during` returns true) or Cancel. A dialog that refused
// its OK stays open: it is handed to `stayed`, when given, and cancelled
// then. True when there was one.
template <typename D>
bool WithDialog(const std::function<void()>& open, const std::function<bool(D&)>& during,
                const std::function<void(D&)>& stayed = {})
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (dialog == nullptr || seen)
            return;
        seen = true;
        if (!during(*dialog)) {
            dialog->reject();
            return;
        }
        dialog->accept();
        if (dialog->isVisible()) {
            if (stayed)
                stayed(*dialog);
            dialog->reject();
        }
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}

}  // namespace chicago::test
