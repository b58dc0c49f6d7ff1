#include "ui_test_support.h"

#include "ui/main_form.h"
#include "ui/window_settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

namespace chicago::test {

TDialogCatcher::TDialogCatcher(int key, int timeoutMs)
    : key_(key), deadline_(QDateTime::currentMSecsSinceEpoch() + timeoutMs)
{
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

TDialogCatcher::~TDialogCatcher() { timer_.stop(); }

void TDialogCatcher::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (QDateTime::currentMSecsSinceEpoch() > deadline_) {
        modal->close();
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || !box->isVisible())
        return;
    if (box != last_) {
        last_ = box;
        TShownDialog seen{box->windowTitle(), box->text().remove(QChar(0x200B)), box->icon(), {},
                          box->windowFlags(), box->size(), false};
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000),
                                                                  Qt::TextWordWrap, label->text());
            const QRect placed = QRect(label->mapTo(box, QPoint(0, 0)), lines.size());
            seen.textInside = lines.width() <= label->width() && lines.height() <= label->height() &&
                              box->rect().contains(placed);
        }
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        shown_.push_back(seen);
    }
    QTest::keyClick(box, static_cast<Qt::Key>(key_));
}

void TInTempDirectory::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // Each test starts with dialogs that remember nothing.
    OpenWindowSettings()->clear();
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
}

void TInTempDirectory::TearDown() { QDir::setCurrent(previous_); }

std::string TInTempDirectory::ReadFile(const char* name) const
{
    QFile file(FilePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

bool TInTempDirectory::FileExists(const char* name) const { return QFile::exists(FilePath(name)); }

void TWithParameterWindow::SetUp()
{
    TInTempDirectory::SetUp();
    forms_ = std::make_unique<TApplicationForms>();
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
}

void TWithParameterWindow::TearDown()
{
    forms_.reset();
    TInTempDirectory::TearDown();
}

}  // namespace chicago::test
