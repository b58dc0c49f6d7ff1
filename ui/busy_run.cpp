#include "ui/busy_run.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/errors.h"

namespace chicago {

TBusyRun::TClock& TBusyRun::Clock()
{
    static TClock clock;
    return clock;
}

TBusyRun::TStepHook& TBusyRun::StepHook()
{
    static TStepHook hook;
    return hook;
}

TBusyRun::TBusyRun(QWidget& window, TResultView& view) : window_(window), view_(view)
{
    started_.start();
    // The arrow with the hourglass: the windows still answer.
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

TBusyRun::~TBusyRun()
{
    CloseBar();
    QApplication::restoreOverrideCursor();
}

void TBusyRun::ShowResultForm()
{
    // The storm is complete: the bar goes before the result window comes.
    CloseBar();
    view_.ShowResultForm();
}

void TBusyRun::Progress(std::int64_t done, std::int64_t count)
{
    const std::int64_t elapsed = Clock() ? Clock()() : started_.elapsed();
    if (bar_ == nullptr && !cancelled_ && elapsed >= kBarAfterMs)
        OpenBar();
    if (bar_ != nullptr && count > 0)
        progress_->setValue(static_cast<int>(done * 1000 / count));
    QApplication::processEvents();
    if (StepHook())
        StepHook()(*this);
    if (cancelled_)
        throw EAbort();
}

void TBusyRun::OpenBar()
{
    // Not modal: the window's menu still opens while the storm is computed.
    auto* bar = new QDialog(&window_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bar->setObjectName(QStringLiteral("BusyBar"));
    bar->setWindowTitle(QStringLiteral("正在生成雨型"));
    bar->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(bar);
    layout->addWidget(new QLabel(QStringLiteral("正在计算雨型并写入 raindata.txt…"), bar));
    progress_ = new QProgressBar(bar);
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setMinimumWidth(320);
    layout->addWidget(progress_);
    cancelButton_ = new QPushButton(QStringLiteral("取消"), bar);
    cancelButton_->setObjectName(QStringLiteral("BusyCancel"));
    cancelButton_->setCursor(Qt::ArrowCursor);
    layout->addWidget(cancelButton_, 0, Qt::AlignRight);
    QObject::connect(cancelButton_, &QPushButton::clicked, bar, [this] { Cancel(); });
    // Escape (QDialog's reject) and the close box cancel too.
    QObject::connect(bar, &QDialog::rejected, bar, [this] { Cancel(); });
    bar_ = bar;
    bar->show();
}

void TBusyRun::CloseBar()
{
    if (bar_ == nullptr)
        return;
    QDialog* bar = bar_;
    bar_ = nullptr;
    progress_ = nullptr;
    cancelButton_ = nullptr;
    QObject::disconnect(bar, nullptr, nullptr, nullptr);
    bar->hide();
    bar->deleteLater();
}

}  // namespace chicago
