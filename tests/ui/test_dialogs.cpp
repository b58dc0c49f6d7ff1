// The error box and the message dialog, and how a failing command reaches
// them.

#include <functional>
#include <new>

#include <stdexcept>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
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
        {"standard exception", [] { throw std::out_of_range("vector::at"); }, "内部错误：vector::at."},
        {"no standard kind", [] { throw 42; }, "内部错误：an exception of an unknown kind."},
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
        EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")}) << c.name;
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

TEST(ErrorBox, ShowsItsWholeCaptionAndTextWithoutMinimiseOrMaximise)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int caption = QFontMetrics(bold).horizontalAdvance(kTitle);
    const std::string longField = "'" + std::string(400, '7') + "x' is not a valid floating point value";
    struct Case {
        const char* name;
        std::function<void()> show;
        QString text;
    };
    const Case cases[] = {
        {"r out of range", [] { ShowMessageDialog("r值超出取值范围！"); }, QStringLiteral("r值超出取值范围！")},
        {"range check", [] { RunUserCommand([] { throw ERangeError(); }); }, QStringLiteral("Range check error.")},
        {"access denied", [] { RunUserCommand([] { throw EInOutError(5); }); }, QStringLiteral("File access denied.")},
        {"disk full", [] { RunUserCommand([] { throw EInOutError(101); }); }, QStringLiteral("Disk full.")},
        {"held file", [] { RunUserCommand([] { throw EInOutError(32); }); }, QStringLiteral("I/O error 32.")},
        {"overflow", [] { RunUserCommand([] { throw EOverflow(); }); }, QStringLiteral("Floating point overflow.")},
        {"long field text", [&] { RunUserCommand([&] { throw EException(longField); }); },
         QString::fromStdString(longField + ".")},
    };
    for (const Case& c : cases) {
        TDialogCatcher catcher;
        c.show();
        ASSERT_EQ(catcher.Shown().size(), 1u) << c.name;
        const test::TShownDialog& box = catcher.Shown()[0];
        EXPECT_EQ(box.title, kTitle) << c.name;
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_GE(box.size.width(), caption + 48) << c.name << ": room for the caption beside the title-bar buttons";
        EXPECT_TRUE(box.textInside) << c.name;
        EXPECT_TRUE(box.flags & Qt::CustomizeWindowHint) << c.name << ": the buttons are the ones asked for";
        EXPECT_FALSE(box.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << c.name;
        EXPECT_TRUE(box.flags & Qt::WindowCloseButtonHint) << c.name;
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
