#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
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
        TShownDialog seen{box->windowTitle(), box->text(), box->icon(), {}};
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        shown_.push_back(seen);
    }
    QTest::keyClick(box, static_cast<Qt::Key>(key_));
}

void TInTempDirectory::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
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

}  // namespace chicago::test
