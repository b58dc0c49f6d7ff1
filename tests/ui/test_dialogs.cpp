// The error box and the message dialog, and how a failing command reaches
// them.

#include <functional>
#include <new>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/errors.h"
#include "ui/dialogs.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;

const QString kTitle = QString::fromUtf8(kApplicationTitle);

TEST(RunUserCommand, ShowsEachFailureInTheErrorBox)
{
    struct Case {
        const char* name;
        std::function<void()> command;
        const char* shown;  // nullptr: no box
    };
    const Case cases[] = {
        {"conversion error", [] { throw InvalidFloatText(""); }, "'' is not a valid floating point value."},
        {"ends in a full stop", [] { throw EException("Done."); }, "Done."},
        {"ends in a hyphen", [] { throw EException("a-"); }, "a-"},
        {"ends in a Chinese character", [] { throw EException("失败"); }, "失败."},
        {"I/O error", [] { throw EInOutError(5); }, "File access denied."},
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"silent abort", [] { throw EAbort(); }, nullptr},
        {"success", [] {}, nullptr},
    };
    for (const Case& c : cases) {
        TDialogCatcher catcher;
        RunUserCommand(c.command);
        if (!c.shown) {
            EXPECT_TRUE(catcher.Shown().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(catcher.Shown().size(), 1u) << c.name;
        const test::TShownDialog& box = catcher.Shown()[0];
        EXPECT_EQ(box.text, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(box.title, kTitle) << c.name;
        EXPECT_EQ(box.icon, QMessageBox::Critical) << c.name;
        EXPECT_EQ(box.buttons.size(), 1) << c.name;
    }
}

TEST(MessageDialog, NoIconOneOkButtonClosedByEnterOrEscape)
{
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        TDialogCatcher catcher(key);
        ShowMessageDialog("r值超出取值范围！");
        ASSERT_EQ(catcher.Shown().size(), 1u) << key;
        const test::TShownDialog& box = catcher.Shown()[0];
        EXPECT_EQ(box.text, QStringLiteral("r值超出取值范围！")) << "no full stop is added";
        EXPECT_EQ(box.title, kTitle);
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST(ErrorBox, GivesTheFocusBackToTheControlThatHadIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    ASSERT_TRUE(second->hasFocus());

    TDialogCatcher catcher;
    RunUserCommand([] { throw EOverflow(); });
    ASSERT_EQ(catcher.Shown().size(), 1u);
    EXPECT_EQ(catcher.Shown()[0].text, QStringLiteral("Floating point overflow."));
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), &window);
    EXPECT_TRUE(second->hasFocus());
}

}  // namespace
}  // namespace chicago
