// The parameter window's context menu and its 打开公式文件…: the file's
// source and forms shown, A b c n and P filled with the run's values, the
// file's mistakes in the error box.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ui/application.h"
#include "ui/formula_dialog.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;
using test::WithDialog;

constexpr const char* kSource = "[source]\ncity = \"深圳市\"\nzone = \"西部\"\nauthority = \"深圳市气象局\"\n"
                                "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n";

class ParameterWindowMenu : public test::TWithParameterWindow {
protected:
    void SetUp() override
    {
        test::TWithParameterWindow::SetUp();
        menu_ = ParameterMenuOf(*MainForm);
        ASSERT_NE(menu_, nullptr);
    }

    std::string WriteFormula(const char* name, const std::string& body)
    {
        const std::string path = FilePath(name).toStdString();
        std::ofstream(std::filesystem::u8path(path), std::ios::binary) << kSource << body;
        return path;
    }

    QStringList Fields() const
    {
        return {MainForm->Value_A->text(), MainForm->Value_b->text(), MainForm->Value_c->text(),
                MainForm->Value_n->text(), MainForm->Value_P->text(), MainForm->Value_T->text(),
                MainForm->Value_r->text()};
    }

    TParameterMenu* menu_ = nullptr;
};

TEST_F(ParameterWindowMenu, OpensFromTheRightButtonTheMenuKeyAndShiftF10)
{
    struct TWay {
        const char* name;
        std::function<void()> open;
    };
    QWidget* label = MainForm->Label[10];
    const TWay ways[] = {
        {"right button on a label",
         [&] {
             QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
             QApplication::sendEvent(label, &e);
         }},
        {"Menu key in a field", [&] { QTest::keyClick(MainForm->Value_P, Qt::Key_Menu); }},
        {"Shift+F10 on the button", [&] { QTest::keyClick(MainForm->Button1, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const TWay& way : ways) {
        way.open();
        QMenu* menu = menu_->OpenMenu();
        ASSERT_NE(menu, nullptr) << way.name;
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        EXPECT_EQ(texts, (QStringList{QStringLiteral("打开公式文件(&O)…"), QStringLiteral("最近打开的公式(&L)"),
                                      QStringLiteral("拟合公式(&F)…"), QStringLiteral("从雨量记录编制公式(&R)…"),
                                      QString(), QStringLiteral("帮助(&H)"), QStringLiteral("关于(&A)…"), QString(),
                                      QStringLiteral("语言 / Language")}))
            << way.name;
        EXPECT_EQ(menu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        way.open();
        EXPECT_EQ(menu_->OpenMenu(), menu) << way.name << ": one menu at a time";
        menu->close();
        QTest::qWait(1);
        EXPECT_EQ(menu_->OpenMenu(), nullptr) << way.name;
    }
    // F10 alone, and a right click in a field (its own edit menu), open no
    // menu of the window's.
    QTest::keyClick(MainForm->Value_P, Qt::Key_F10);
    EXPECT_EQ(menu_->OpenMenu(), nullptr);
    QContextMenuEvent inField(QContextMenuEvent::Mouse, QPoint(5, 5), MainForm->Value_A->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(MainForm->Value_A, &inField);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the field's edit menu";
    EXPECT_NE(popup->objectName(), QStringLiteral("ParameterMenuPopup"));
    popup->close();
    EXPECT_EQ(menu_->OpenMenu(), nullptr);
}

TEST_F(ParameterWindowMenu, AFormulaFileFillsAbcnAndPWithTheRunsValues)
{
    MainForm->Value_T->setText(QStringLiteral("180"));
    MainForm->Value_r->setText(QStringLiteral("0.4"));
    const std::string path = WriteFormula(
        "sz.toml", "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n"
                   "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n"
                   "[[banded]]\nP_min = 1\nP_max = 10\nlog = \"ln\"\nunit = \"mm/min\"\n"
                   "A = [10, 2, 0]\nb = [5, 3, 0]\nn = [0.5, 0.0, 0]\n");
    TDialogCatcher catcher;
    // The single row for P = 2.
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { menu_->OpenFormulaFile(path); }, [&](TFormulaDialog& d) {
        const QString source = d.SourceText->text();
        for (const char* part : {"深圳市 西部", "深圳市气象局", "深圳市暴雨强度公式及查算图表（2024）", "2024"})
            EXPECT_TRUE(source.contains(QString::fromUtf8(part))) << part;
        // The file as the system writes paths: C:\storm\sz.toml on Windows.
        const auto* shownPath = d.findChild<QLabel*>(QStringLiteral("PathText"));
        EXPECT_TRUE(shownPath && shownPath->text() == QDir::toNativeSeparators(QString::fromStdString(path)));
#ifdef _WIN32
        EXPECT_TRUE(shownPath && !shownPath->text().contains(QLatin1Char('/')));
#endif
        EXPECT_EQ(d.FormBox->count(), 3);
        EXPECT_EQ(d.FormBox->itemText(0), QStringLiteral("总公式（mm/min）：任意 P"));
        EXPECT_EQ(d.FormBox->itemText(1), QStringLiteral("单一重现期（L/(s·ha)）：P = 2 年"));
        EXPECT_EQ(d.FormBox->itemText(2), QStringLiteral("区间参数（mm/min）：1 ≤ P ≤ 10 (ln)"));
        d.FormBox->setCurrentIndex(1);
        d.PField->setText(QStringLiteral("2"));
        return true;
    }));
    EXPECT_EQ(Fields(), (QStringList{"10533.525", "30.983", "0", "0.926", "2", "180", "0.4"}));
    EXPECT_NE(menu_->FormulaOfFields(), nullptr);

    // The band at P = 4: A = 167·(10 + 2 ln 4), b = 5 + 3 ln 4, n = 0.5.
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { menu_->OpenFormulaFile(path); }, [&](TFormulaDialog& d) {
        d.FormBox->setCurrentIndex(2);
        d.PField->setText(QStringLiteral("4"));
        return true;
    }));
    // Shown to four decimals (the log leaves none of its own); the storm
    // takes the exact values, which the window keeps with the fields.
    const QStringList banded = Fields();
    EXPECT_EQ(banded[0], QStringLiteral("2133.0223"));
    EXPECT_EQ(banded[1], QStringLiteral("9.1589"));
    EXPECT_EQ(banded.mid(2), (QStringList{"0", "0.5", "4", "180", "0.4"}));
    EXPECT_NEAR(banded[0].toDouble(), 167 * (10 + 2 * std::log(4.0)), 5e-5);
    ASSERT_NE(menu_->FormulaOfFields(), nullptr);
    EXPECT_DOUBLE_EQ(ResolveFormula(menu_->FormulaOfFields()->file, TFormulaForm::Banded, 4).A,
                     167 * (10 + 2 * std::log(4.0)));

    // The overall form in mm/min: A is 167 × 17.969 as the file gives it,
    // 3000.823, not the double's 3000.8230000000003.
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { menu_->OpenFormulaFile(path); }, [&](TFormulaDialog& d) {
        d.FormBox->setCurrentIndex(0);
        d.PField->setText(QStringLiteral("5"));
        return true;
    }));
    EXPECT_EQ(Fields(), (QStringList{"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.4"}));
    EXPECT_NE(menu_->FormulaOfFields(), nullptr);
    EXPECT_TRUE(catcher.Shown().empty());

    // Typing over a filled field makes the storm the typed one again.
    MainForm->Value_b->setText(QStringLiteral("6"));
    EXPECT_EQ(menu_->FormulaOfFields(), nullptr);
}

// As "Open with" starts the program: the file among Qt's options opens the
// same dialog and fills the same fields.
TEST_F(ParameterWindowMenu, AFormulaFileOnTheCommandLineOpensAsTheMenuOpensIt)
{
    const std::string path = WriteFormula(
        "open-with.toml", "[overall]\nunit = \"mm/min\"\nA = 17.969\nb = 18.415\nc = 1.24\nn = 0.785\n");
    MainForm->Value_P->setText(QStringLiteral("5"));
    const QStringList arguments{"chicago-storm", "-platform", "offscreen", QString::fromStdString(path)};
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { OpenFormulaFileOfArguments(arguments); },
                                           [&](TFormulaDialog& d) {
                                               EXPECT_EQ(d.FormBox->count(), 1);
                                               return true;
                                           }));
    EXPECT_EQ(Fields().mid(0, 5), (QStringList{"3000.823", "18.415", "1.24", "0.785", "5"}));
    EXPECT_FALSE(WithDialog<TFormulaDialog>([&] { OpenFormulaFileOfArguments({"chicago-storm", "-platform", "offscreen"}); },
                                            [&](TFormulaDialog&) { return true; }));
}

TEST_F(ParameterWindowMenu, MistakesShowTheErrorBoxAndLeaveTheFields)
{
    MainForm->Value_A->setText(QStringLiteral("1000"));
    const QStringList before = Fields();
    const std::string bad = WriteFormula("bad.toml", "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\n"
                                                     "b = 30.983\n");
    {
        TDialogCatcher catcher;
        EXPECT_FALSE(WithDialog<TFormulaDialog>([&] { menu_->OpenFormulaFile(bad); },
                                                [](TFormulaDialog&) { return true; }));
        ASSERT_EQ(catcher.Shown().size(), 1u);
        EXPECT_EQ(catcher.Shown()[0].text, QString::fromStdString(bad) + QStringLiteral(": [single] 1, n: missing."));
        EXPECT_EQ(catcher.Shown()[0].icon, QMessageBox::Critical);
    }
    EXPECT_EQ(Fields(), before);

    // A P the file does not hold: the box inside the dialog, which stays open.
    const std::string good = WriteFormula("good.toml", "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\n"
                                                       "b = 30.983\nn = 0.926\n");
    TDialogCatcher catcher;
    bool stayedOpen = false;
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { menu_->OpenFormulaFile(good); }, [&](TFormulaDialog& d) {
        d.PField->setText(QStringLiteral("5"));
        d.accept();
        stayedOpen = d.isVisible();
        d.PField->setText(QStringLiteral("x"));
        d.accept();
        return false;
    }));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(catcher.Shown().size(), 2u);
    EXPECT_EQ(catcher.Shown()[0].text,
              QString::fromStdString(good) +
                  QStringLiteral(": P = 5 is held by no [[single]] row (there is no interpolation between them); the "
                                 "file covers single: P = 2."));
    EXPECT_EQ(catcher.Shown()[1].text, QStringLiteral("重现期 P(年): 'x' 不是有效的数值."));
    EXPECT_EQ(Fields(), before);
}

}  // namespace
}  // namespace chicago
