// A long storm from the window: the busy cursor, the bar with 取消 once a
// second has passed, the window's menu while it computes, and 取消 leaving
// every file as it was. The run's clock is the test's: each step of the
// run moves it on, so the bar's moment is the same on every machine.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QUrl>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "ui/application.h"
#include "ui/busy_run.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;

// What one step of the run saw.
struct TStep {
    std::int64_t clock = 0;
    bool bar = false;
    bool busyCursor = false;
    int value = -1;
};

class BusyRun : public test::TWithParameterWindow {
protected:
    void TearDown() override
    {
        TBusyRun::Clock() = nullptr;
        TBusyRun::StepHook() = nullptr;
        test::TWithParameterWindow::TearDown();
    }

    // The clock stands at firstMs at the run's first step and moves on by
    // stepMs at each step after it.
    void ClockSteps(std::int64_t firstMs, std::int64_t stepMs)
    {
        const auto now = [this, firstMs, stepMs] { return firstMs + stepMs * static_cast<std::int64_t>(steps_.size()); };
        TBusyRun::Clock() = now;
        TBusyRun::StepHook() = [this, now](TBusyRun& run) {
            TStep step;
            step.clock = now();
            step.bar = run.Bar() != nullptr && run.Bar()->isVisible();
            const QCursor* cursor = QApplication::overrideCursor();
            step.busyCursor = cursor != nullptr && cursor->shape() == Qt::BusyCursor;
            step.value = run.ProgressBar() != nullptr ? run.ProgressBar()->value() : -1;
            steps_.push_back(step);
            if (during_)
                during_(run);
        };
    }

    static void Fill(const char* T)
    {
        const std::pair<QLineEdit*, const char*> texts[] = {
            {MainForm->Value_A, "1000"}, {MainForm->Value_b, "10"}, {MainForm->Value_c, "1"},
            {MainForm->Value_n, "0.5"},  {MainForm->Value_P, "10"}, {MainForm->Value_T, T},
            {MainForm->Value_r, "0.4"}};
        for (const auto& [field, text] : texts)
            field->setText(QString::fromUtf8(text));
    }

    void WriteOldFile()
    {
        QFile old(FilePath("raindata.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }

    std::vector<TStep> steps_;
    std::function<void(TBusyRun&)> during_;
};

// T = 10^8 minutes: the bar shows at the run's first step, before the
// series of 10^8 minutes is built, and 取消 there ends the run silently
// with the old raindata.txt as it was and nothing beside it.
TEST_F(BusyRun, ALongStormShowsTheBarWithinASecondAndCancelLeavesTheFiles)
{
    WriteOldFile();
    Fill("100000000");
    ClockSteps(TBusyRun::kBarAfterMs, 0);  // the first step already a second in
    QString cancelText;
    during_ = [&](TBusyRun& run) {
        ASSERT_NE(run.CancelButton(), nullptr);
        cancelText = run.CancelButton()->text();
        QTest::mouseClick(run.CancelButton(), Qt::LeftButton);
    };
    TDialogCatcher catcher;
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);

    ASSERT_EQ(steps_.size(), 1u) << "the run ends at the step 取消 was pressed in";
    EXPECT_TRUE(steps_[0].bar);
    EXPECT_TRUE(steps_[0].busyCursor);
    EXPECT_EQ(cancelText, QStringLiteral("取消"));
    EXPECT_TRUE(catcher.Shown().empty()) << "cancelling is no failure";
    EXPECT_EQ(ReadFile("raindata.txt"), "old\r\n");
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("raindata.txt")});
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(ResultForm->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MainForm->findChild<QDialog*>(QStringLiteral("BusyBar")), nullptr);
    EXPECT_EQ(MainForm->Busy(), nullptr);

    // The window is as before: the next run completes.
    TBusyRun::Clock() = nullptr;
    TBusyRun::StepHook() = nullptr;
    Fill("10");
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_EQ(ReadFile("raindata.txt").substr(0, 8), "2.0084\r\n");
}

// 400 ms a step: no bar in the first second, then the bar moving; the
// right button opens the window's menu meanwhile, with what would start
// another command greyed; the run completes, the bar and cursor gone.
TEST_F(BusyRun, TheBarComesAfterASecondAndTheWindowAnswersTheRightButton)
{
    Fill("300000");  // 300001 minutes: steps before and after the series, then every 65536 minutes
    ClockSteps(0, 400);
    TParameterMenu* menu = ParameterMenuOf(*MainForm);
    ASSERT_NE(menu, nullptr);
    bool menuOpened = false, openGreyed = false, helpLive = false, dropTaken = true;
    QMimeData formula;
    formula.setUrls({QUrl::fromLocalFile(FilePath("a.toml"))});
    during_ = [&](TBusyRun& run) {
        if (run.Bar() == nullptr || menuOpened)
            return;
        QWidget* label = MainForm->Label[10];
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &e);
        QMenu* open = menu->OpenMenu();
        menuOpened = open != nullptr && open->isVisible();
        openGreyed = !menu->OpenFormulaAction->isEnabled() && !menu->FitFormulaAction->isEnabled();
        helpLive = menu->HelpAction->isEnabled();
        if (open)
            open->close();
        // A formula file dropped meanwhile is refused.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &formula, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &enter);
        dropTaken = enter.isAccepted();
    };
    TDialogCatcher catcher;
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    EXPECT_TRUE(catcher.Shown().empty());

    ASSERT_EQ(steps_.size(), 6u) << "before and after the series, at minutes 65535, 131071, 196607, 262143";
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        EXPECT_TRUE(steps_[i].busyCursor) << i;
        EXPECT_EQ(steps_[i].bar, steps_[i].clock >= TBusyRun::kBarAfterMs) << i;
    }
    EXPECT_EQ(steps_[3].value, 131071 * 1000 / 300001);
    EXPECT_GT(steps_[5].value, steps_[4].value);
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(openGreyed);
    EXPECT_TRUE(helpLive);
    EXPECT_FALSE(dropTaken);
    EXPECT_TRUE(menu->OpenFormulaAction->isEnabled()) << "live again once the menu is closed";

    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MainForm->findChild<QDialog*>(QStringLiteral("BusyBar")), nullptr);
    const std::string written = ReadFile("raindata.txt");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 300001);
}

}  // namespace
}  // namespace chicago
