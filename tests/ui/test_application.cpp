// Start-up and the ways the program ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/application.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

// Runs the program's event loop (RunForms), doing `action` once it turns;
// the watchdog ends a loop that would not end by itself.
int RunLoopWith(const std::function<void()>& action, bool& endedByWatchdog)
{
    endedByWatchdog = false;
    QTimer::singleShot(0, action);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        endedByWatchdog = true;
        QCoreApplication::exit(99);
    });
    watchdog.start(10000);
    return RunForms(*qApp);
}

TEST(Application, FormsAreBuiltInOrderAndGoneAfterwards)
{
    {
        TApplicationForms forms;
        ASSERT_NE(MainForm, nullptr);
        ASSERT_NE(ResultForm, nullptr);
        EXPECT_FALSE(MainForm->isVisible());
        EXPECT_FALSE(ResultForm->isVisible());
        EXPECT_TRUE(MainForm->Value_P->text().isEmpty());
    }
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(ResultForm, nullptr);
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName())
        << "no display name, so titles stay as set";
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST(Application, ClosingTheParameterWindowEndsTheProgram)
{
    TApplicationForms forms;
    bool watchdog = false;
    const int code = RunLoopWith(
        [] {
            EXPECT_TRUE(MainForm->isVisible()) << "the loop shows the main form";
            MainForm->close();
        },
        watchdog);
    EXPECT_FALSE(watchdog);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(ResultForm->isVisible());
}

TEST(Application, NeitherFormStaysMaximised)
{
    TApplicationForms forms;
    const std::pair<QWidget*, QSize> cases[] = {{MainForm, QSize(661, 382)}, {ResultForm, QSize(662, 455)}};
    for (const auto& [form, designed] : cases) {
        for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->setWindowState(state);
            QTest::qWait(20);
            EXPECT_FALSE(form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
                << form->objectName().toStdString() << " " << state;
            EXPECT_EQ(form->size(), designed) << form->objectName().toStdString();
        }
        // Minimising stays allowed.
        form->showMinimized();
        QTest::qWait(20);
        EXPECT_TRUE(form->isMinimized()) << form->objectName().toStdString();
        form->hide();
    }
}

class ApplicationRun : public test::TInTempDirectory {};

TEST_F(ApplicationRun, ClosingTheResultWindowEndsTheProgramWithCodeZero)
{
    TApplicationForms forms;
    bool watchdog = false;
    const int code = RunLoopWith(
        [] {
            const std::pair<QLineEdit*, const char*> fields[] = {
                {MainForm->Value_A, "167"}, {MainForm->Value_b, "1"}, {MainForm->Value_c, "0"},
                {MainForm->Value_n, "1"},   {MainForm->Value_P, "10"}, {MainForm->Value_T, "4"},
                {MainForm->Value_r, "0.5"},
            };
            for (const auto& [field, text] : fields)
                QTest::keyClicks(field, QString::fromUtf8(text));
            QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
            EXPECT_TRUE(ResultForm->isVisible());
            EXPECT_FALSE(MainForm->isVisible());
            QTimer::singleShot(0, [] { ResultForm->close(); });
        },
        watchdog);
    EXPECT_FALSE(watchdog);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(ResultForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible()) << "the parameter window is not shown again";
}

}  // namespace
}  // namespace chicago
