// The window program's last resort: an exception that leaves an event
// handler, or a dialog's command, is the error box, and the windows stay.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "platform/last_resort.h"
#include "ui/fit_dialog.h"
#include "ui/guarded_application.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;

// A widget whose handler of one kind of event throws.
class TThrowingWidget : public QWidget {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::out_of_range("vector::at");
        return QWidget::event(e);
    }
};

TEST(GuardedApplication, AnExceptionLeavingAnEventHandlerIsTheErrorBoxAndTheWindowStays)
{
    ASSERT_NE(dynamic_cast<TGuardedApplication*>(QCoreApplication::instance()), nullptr);
    TThrowingWidget window;
    window.show();
    TDialogCatcher catcher;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&window, &event));
    ASSERT_EQ(catcher.Shown().size(), 1u);
    EXPECT_EQ(catcher.Shown()[0].text, QStringLiteral("内部错误：vector::at."));
    EXPECT_EQ(catcher.Shown()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(window.isVisible());
}

TEST(GuardedApplication, AFaultPlantedInTheFitDialogIsTheErrorBoxAndTheDialogStays)
{
    SetFaultHook([](const char* where) {
        if (std::string(where) == "fit-dialog")
            throw std::logic_error("a fault planted in the dialog");
    });
    TFitDialog dialog(".");
    dialog.show();
    dialog.TableField->setText(QStringLiteral("table.csv"));
    {
        TDialogCatcher catcher;
        dialog.FitButton->click();
        SetFaultHook(nullptr);
        ASSERT_EQ(catcher.Shown().size(), 1u);
        EXPECT_EQ(catcher.Shown()[0].text, QStringLiteral("内部错误：a fault planted in the dialog."));
    }
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace chicago
