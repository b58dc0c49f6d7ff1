// The windows' language: 中文 by default, English chosen in either window's
// menu, remembered, and every window, dialog and message in it.
#include <QAbstractButton>
#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

#include <fstream>

#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/export_dialog.h"
#include "ui/fit_dialog.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
#include "ui/window_language.h"

namespace {

using namespace chicago;
using namespace chicago::test;

bool HasChinese(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x9fff) || (u >= 0xff00 && u <= 0xffef))
            return true;
    }
    return false;
}

// The texts that keep their Chinese in English: the specified field labels,
// whose layout holds no other, and the language menu's names of the
// languages, each in its own.
const QStringList kKeptTexts = {QStringLiteral("重现期 P="), QStringLiteral("峰值比例 r="),
                                QStringLiteral("暴雨历时 T="), QStringLiteral("语言 / Language"),
                                QStringLiteral("中文")};

void AddActions(QStringList& texts, const QList<QAction*>& actions)
{
    for (QAction* a : actions) {
        texts << a->text() << a->toolTip();
        if (a->menu() != nullptr)
            AddActions(texts, a->menu()->actions());
    }
}

// Every text a window shows, its children's included, as a reader sees it.
QStringList TextsOf(QWidget& window)
{
    QStringList texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(&window) && w != &window)
            continue;
        texts << w->windowTitle() << w->toolTip() << w->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText();
        if (auto* view = qobject_cast<QPlainTextEdit*>(w))
            texts << view->toPlainText().split(QLatin1Char('\n'));
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (auto* grid = qobject_cast<TStringGrid*>(w))
            for (int column = 0; column < TGridModel::kColumnCount; ++column)
                texts << QString::fromStdString(grid->Model().Cell(column, 0));
        if (auto* view = qobject_cast<QChartView*>(w)) {
            texts << view->chart()->title();
            for (QAbstractAxis* axis : view->chart()->axes())
                texts << axis->titleText();
        }
        AddActions(texts, w->actions());
    }
    texts.removeAll(QString());
    return texts;
}

void ExpectEnglish(const QStringList& texts, const std::string& where)
{
    for (const QString& t : texts) {
        const bool kept = kKeptTexts.contains(t);
        EXPECT_TRUE(kept || !HasChinese(t)) << where << ": " << t.toStdString();
    }
}

class WindowsLanguage : public TWithParameterWindow {
protected:
    void TearDown() override
    {
        SetWindowLanguage(TLanguage::Chinese);
        TWithParameterWindow::TearDown();
    }

    static void TypeStorm(const char* r = "0.4")
    {
        const char* texts[] = {"1000", "10", "1", "0.5", "10", "120", r};
        QLineEdit* fields[] = {MainForm->Value_A, MainForm->Value_b, MainForm->Value_c, MainForm->Value_n,
                               MainForm->Value_P, MainForm->Value_T, MainForm->Value_r};
        for (int i = 0; i < 7; ++i)
            fields[i]->setText(QString::fromUtf8(texts[i]));
    }

    // Chooses a language in a window's context menu, as a user does.
    template <typename Window>
    static void Choose(Window& window, const char* actionName)
    {
        window.OpenContextMenu(window.mapToGlobal(QPoint(20, 20)));
        QMenu* menu = window.OpenMenu();
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QString::fromUtf8(actionName));
        ASSERT_NE(action, nullptr);
        action->trigger();
        menu->close();
    }
};

TEST_F(WindowsLanguage, ChosenInEitherMenuSwitchesBothWindowsAndIsRemembered)
{
    EXPECT_EQ(RememberedWindowLanguage(), TLanguage::Chinese);
    EXPECT_EQ(chicago::WindowLanguage(), TLanguage::Chinese);
    const QStringList chinese = TextsOf(*MainForm);
    EXPECT_TRUE(chinese.contains(QStringLiteral("生成雨型")));

    ParameterMenuOf(*MainForm)->OpenContextMenu(MainForm->mapToGlobal(QPoint(20, 20)));
    QMenu* menu = ParameterMenuOf(*MainForm)->OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("EnglishAction"))->trigger();
    menu->close();
    EXPECT_EQ(chicago::WindowLanguage(), TLanguage::English);
    EXPECT_EQ(RememberedWindowLanguage(), TLanguage::English);
    const QStringList english = TextsOf(*MainForm);
    ExpectEnglish(english, "parameter window");
    EXPECT_TRUE(english.contains(QStringLiteral("Generate")));
    EXPECT_TRUE(english.contains(QStringLiteral("重现期 P=")));

    TypeStorm();
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    ASSERT_TRUE(ResultForm->isVisible());
    ExpectEnglish(TextsOf(*ResultForm), "result window");
    EXPECT_TRUE(TextsOf(*ResultForm).contains(QStringLiteral("P = 10 years, T = 120 minutes, total 126.7397 mm.")));
    ResultForm->OpenContextMenu(ResultForm->mapToGlobal(QPoint(20, 20)));
    ASSERT_NE(ResultForm->OpenMenu(), nullptr);
    ExpectEnglish(TextsOf(*ResultForm->OpenMenu()), "result window's menu");
    ResultForm->OpenMenu()->close();

    // Back to Chinese from the other window: every text as it was.
    Choose(*ResultForm, "ChineseAction");
    EXPECT_EQ(RememberedWindowLanguage(), TLanguage::Chinese);
    EXPECT_EQ(TextsOf(*MainForm), chinese);
    EXPECT_TRUE(TextsOf(*ResultForm).contains(QStringLiteral("重现期10年，降雨历时120分钟，累计雨量为126.7397毫米.")));
}

// Each dialog of both windows in English, OK pressed with its file name
// taken away and with its fields as they come: every text it shows and
// every message it gives.
TEST_F(WindowsLanguage, EveryDialogAndItsMessagesAreEnglish)
{
    SetWindowLanguage(TLanguage::English);
    QStringList texts;
    TDialogCatcher catcher;
    const auto walk = [&](QAction* action, const std::string& name) {
        ASSERT_NE(action, nullptr) << name;
        const bool seen = WithDialog<QDialog>(
            [&] { action->trigger(); },
            [&](QDialog& d) {
                const QStringList shown = TextsOf(d);
                ExpectEnglish(shown, name);
                EXPECT_FALSE(shown.isEmpty()) << name;
                if (auto* e = qobject_cast<TExportDialog*>(&d); e != nullptr && e->PathField != nullptr)
                    e->PathField->clear();
                return true;
            });
        EXPECT_TRUE(seen) << name;
    };
    TParameterMenu& menu = *ParameterMenuOf(*MainForm);
    walk(menu.FitFormulaAction, "fit dialog");
    // A fit, its precision report in the dialog.
    EXPECT_TRUE(WithDialog<TFitDialog>([&] { menu.FitFormulaAction->trigger(); },
                                       [&](TFitDialog& d) {
                                           d.TableField->setText(QStringLiteral(
                                               CHICAGO_UI_SOURCES "/../examples/fit/suzhou-2025-mm-per-min.csv"));
                                           d.KindBox->setCurrentIndex(1);  // mm/min
                                           d.Fit();
                                           const QStringList shown = TextsOf(d);
                                           ExpectEnglish(shown, "fit");
                                           EXPECT_TRUE(shown.contains(QStringLiteral(
                                               "Overall: q = A(1 + c lg P)/(t + b)^n")));
                                           return false;
                                       }));
    walk(menu.RecordFormulaAction, "record dialog");
    // The formula file's dialog, and a file that is none.
    const std::string formula = CHICAGO_UI_SOURCES "/../examples/formulas/shenzhen-2024-west.toml";
    EXPECT_TRUE(WithDialog<QDialog>([&] { menu.OpenFormulaFile(formula); },
                                    [&](QDialog& d) {
                                        // Less what the file itself says of its source.
                                        QStringList shown = TextsOf(d);
                                        for (QString& t : shown)
                                            for (const char* data : {"深圳市暴雨强度公式及查算图表（2024）",
                                                                     "深圳市气象局", "深圳市", "西部"})
                                                t.remove(QString::fromUtf8(data));
                                        ExpectEnglish(shown, "formula dialog");
                                        EXPECT_TRUE(shown.contains(QStringLiteral("Single periods (L/(s·ha)): P = 2 years")))
                                            << shown.join(QLatin1Char('|')).toStdString();
                                        return false;
                                    }));
    std::ofstream(FilePath("broken.toml").toStdString()) << "[overall]\nA = \n";
    menu.OpenFormulaFile(FilePath("broken.toml").toStdString());

    // The about box.
    menu.AboutAction->trigger();

    // The parameter window's own messages.
    TypeStorm("1.5");
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    TypeStorm();
    MainForm->Value_A->setText(QStringLiteral("7x"));
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    TypeStorm();
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    ASSERT_TRUE(ResultForm->isVisible());

    for (const auto& [action, name] : std::vector<std::pair<QAction*, std::string>>{
             {ResultForm->SaveChartAction, "picture"},
             {ResultForm->ExportCsvAction, "CSV"},
             {ResultForm->ExportSwmmAction, "SWMM"},
             {ResultForm->ExportIdfAction, "IDF"},
             {ResultForm->DesignTableAction, "design table"},
             {ResultForm->ModelAction, "model"},
             {ResultForm->ReportAction, "report"}})
        walk(action, name);

    QStringList messages;
    for (const TShownDialog& shown : catcher.Shown())
        messages << shown.title << shown.text << shown.buttons;
    ExpectEnglish(messages, "messages");
    EXPECT_TRUE(messages.contains(QStringLiteral("r is out of range!")));
    EXPECT_TRUE(messages.contains(QStringLiteral("'7x' is not a valid floating point value.")));
    EXPECT_GE(catcher.Shown().size(), 6u);
}

}  // namespace
