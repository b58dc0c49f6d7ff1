// The result window's 导出设计雨型表…: the command line's --table bytes for
// the storm shown, typed or filled from a formula file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QDir>
#include <QTest>

#include "export/export_settings.h"
#include "report_model/report_info.h"
#include "ui/application.h"
#include "ui/design_table_dialog.h"
#include "ui/formula_dialog.h"
#include "ui/main_form.h"
#include "ui/parameter_menu.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
#include "ui_test_support.h"
// After the window helpers, whose testing:: is GoogleTest's.
#include "tests/support/child_process.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using test::TDialogCatcher;
using test::WithDialog;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DesignTableWindow : public test::TWithParameterWindow {
protected:
    // The working folder's entries, but the command line's.
    static std::vector<std::string> Entries()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::current_path()))
            if (e.path().filename() != "cli-run" && e.path().filename() != "raindata.txt")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void Type(const std::vector<const char*>& texts)
    {
        QLineEdit* fields[] = {MainForm->Value_A, MainForm->Value_b, MainForm->Value_c, MainForm->Value_n,
                               MainForm->Value_P, MainForm->Value_T, MainForm->Value_r};
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i])
                fields[i]->setText(QString::fromUtf8(texts[i]));
    }

    // 导出设计雨型表… from the menu over the table, with these periods.
    void ExportTable(const char* file, const char* periods)
    {
        QTest::qWait(1);  // the menu of an earlier pick is gone
        ResultForm->OpenContextMenu(ResultForm->StringGrid1->mapToGlobal(QPoint(60, 60)));
        QMenu* menu = ResultForm->OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("导出设计雨型表")))
                entry = action;
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(WithDialog<TDesignTableDialog>(
            [&] { QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center()); },
            [&](TDesignTableDialog& d) {
                EXPECT_EQ(d.PeriodsField->text(), MainForm->Value_P->text()) << "the storm's P at first";
                d.PathField->setText(QString::fromUtf8(file));
                d.PeriodsField->setText(QString::fromUtf8(periods));
                return true;
            }));
    }

    std::string CliTable(std::vector<std::string> args, const char* file = "t.csv")
    {
        const fs::path dir = fs::current_path() / "cli-run";
        fs::remove_all(dir);
        fs::create_directories(dir);
        testing::TChildOptions child;
        child.workingDirectory = dir;
        const testing::TChildRun run = testing::RunChild(CHICAGO_CLI_PATH, args, child);
        EXPECT_EQ(run.status, 0) << run.err;
        return Slurp(dir / file);
    }
};

TEST_F(DesignTableWindow, TheTableOfATypedStormIsTheCommandLines)
{
    Type({"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"});
    MainForm->Button1Click();
    ASSERT_NE(ResultForm->Storm(), nullptr);
    TDialogCatcher catcher;
    ExportTable("t.csv", "1,2,5,10,100");
    EXPECT_TRUE(catcher.Shown().empty());
    const std::string written = Slurp("t.csv");
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written == CliTable({"--table", "t.csv", "--table-periods", "1,2,5,10,100", "3000.823", "18.415",
                                     "1.24", "0.785", "5", "180", "0.43"}));
}

TEST_F(DesignTableWindow, TheTableOfAStormFromAFormulaFileTakesEachPeriodFromTheFile)
{
    const fs::path formula = fs::current_path() / "sz.toml";
    std::ofstream(formula, std::ios::binary)
        << "[source]\ncity = \"深圳市\"\nzone = \"西部\"\nauthority = \"深圳市气象局\"\n"
           "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n"
           "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n"
           "[[single]]\nP = 5\nunit = \"L/(s·ha)\"\nA = 11000\nb = 31\nn = 0.9\n";
    Type({nullptr, nullptr, nullptr, nullptr, nullptr, "60", "0.5"});
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { ParameterMenuOf(*MainForm)->OpenFormulaFile(formula.string()); },
                                           [](TFormulaDialog& d) {
                                               d.PField->setText(QStringLiteral("2"));
                                               return true;
                                           }));
    MainForm->Button1Click();
    ASSERT_NE(ResultForm->Storm(), nullptr);
    TDialogCatcher catcher;
    ExportTable("t.csv", "2,5");
    EXPECT_TRUE(catcher.Shown().empty());
    EXPECT_TRUE(Slurp("t.csv") == CliTable({"--table", "t.csv", "--table-periods", "2,5", "--formula",
                                            formula.string(), "2", "60", "0.5"}));
    // A period the file does not hold: the error box names the file, and
    // nothing is written.
    fs::remove("t.csv");
    ExportTable("t.csv", "2,3");
    ASSERT_EQ(catcher.Shown().size(), 1u);
    EXPECT_TRUE(catcher.Shown()[0].text.startsWith(QStringLiteral("t.csv: ") + QString::fromStdString(formula.string()) +
                                                   QStringLiteral(": P = 3 is held by no [[single]] row")))
        << catcher.Shown()[0].text.toStdString();
    EXPECT_FALSE(fs::exists("t.csv"));
}

// Whether a text holds a Chinese character (the CJK ideographs and the
// full-width punctuation of a Chinese sentence).
bool HasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) ||
               (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// Each kind of wrong input to the table's dialog and to the formula file's
// P: the box names the field and says what is wrong in Chinese; nothing is
// written.
TEST_F(DesignTableWindow, EveryWrongInputIsRefusedInChineseNamingTheField)
{
    const fs::path formula = fs::current_path() / "sz.toml";
    std::ofstream(formula, std::ios::binary)
        << "[source]\ncity = \"深圳市\"\nauthority = \"深圳市气象局\"\ndocument = \"深圳市暴雨强度公式\"\nyear = 2024\n"
           "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n";
    for (const char* p : {"", "  ", "7x五", "2 年"}) {
        TDialogCatcher catcher;
        ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { ParameterMenuOf(*MainForm)->OpenFormulaFile(formula.string()); },
                                               [&](TFormulaDialog& d) {
                                                   d.PField->setText(QString::fromUtf8(p));
                                                   return true;
                                               }));
        ASSERT_EQ(catcher.Shown().size(), 1u) << p;
        const QString shown = catcher.Shown()[0].text;
        EXPECT_TRUE(shown.startsWith(QStringLiteral("重现期 P(年): "))) << shown.toStdString();
        EXPECT_TRUE(HasChinese(shown.mid(shown.indexOf(QStringLiteral(": ")) + 2))) << shown.toStdString();
    }
    Type({"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"});
    MainForm->Button1Click();
    ASSERT_NE(ResultForm->Storm(), nullptr);
    const struct {
        const char* file;
        const char* periods;
        const char* says;  // the start of the box's text
    } tables[] = {
        {"", "1,2", "文件: "},
        {"1,2,x,10", "1,2", "文件: "},  // the periods typed into the file's field
        {"t.csv", "1,x,10", "重现期(年): 'x' "},
        {"t.csv", "1,,10", "重现期(年): "},
        {"t.csv", "", "重现期(年): "},
        {"t.csv", "1，2，7x五", "重现期(年): '7x五' "},
    };
    for (const auto& t : tables) {
        TDialogCatcher catcher;
        ExportTable(t.file, t.periods);
        ASSERT_EQ(catcher.Shown().size(), 1u) << t.file << " " << t.periods;
        const QString shown = catcher.Shown()[0].text;
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(t.says))) << shown.toStdString();
        EXPECT_TRUE(HasChinese(shown.mid(shown.indexOf(QStringLiteral(": ")) + 2))) << shown.toStdString();
        EXPECT_EQ(Entries(), std::vector<std::string>{"sz.toml"}) << t.file;
    }

}

// Periods typed with a Chinese input method's full-width commas are the
// plain ones; the table's folder and name are there again the next time.
TEST_F(DesignTableWindow, FullWidthCommasAreCommasAndTheFileIsRemembered)
{
    Type({"3000.823", "18.415", "1.24", "0.785", "5", "180", "0.43"});
    MainForm->Button1Click();
    ASSERT_NE(ResultForm->Storm(), nullptr);
    fs::create_directories("设计");
    TDialogCatcher catcher;
    ExportTable("设计/表.csv", "1，2、5");
    ASSERT_TRUE(catcher.Shown().empty()) << catcher.Shown()[0].text.toStdString();
    EXPECT_TRUE(Slurp("设计/表.csv") == CliTable({"--table", "t.csv", "--table-periods", "1,2,5", "3000.823", "18.415",
                                                  "1.24", "0.785", "5", "180", "0.43"}));
    EXPECT_EQ(Entries(), std::vector<std::string>{"设计"}) << "nothing in the working folder";
    const QString expected =
        QDir::toNativeSeparators(QDir(QString::fromStdString((fs::current_path() / "设计").string())).filePath(QStringLiteral("表.csv")));
    EXPECT_TRUE(WithDialog<TDesignTableDialog>(
        [&] {
            ResultForm->OpenContextMenu(ResultForm->StringGrid1->mapToGlobal(QPoint(60, 60)));
            QMenu* menu = ResultForm->OpenMenu();
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QStringLiteral("导出设计雨型表")))
                    action->trigger();
        },
        [&](TDesignTableDialog& d) {
            EXPECT_EQ(d.PathField->text(), expected);
            return false;
        }));
}

// The report of a storm made from a formula file's values names the file's
// source and form, as the command line's --formula report does.
TEST_F(DesignTableWindow, TheReportOfAStormFromAFormulaFileIsTheCommandLines)
{
    const fs::path formula = fs::current_path() / "sz.toml";
    std::ofstream(formula, std::ios::binary)
        << "[source]\ncity = \"深圳市\"\nzone = \"西部\"\nauthority = \"深圳市气象局\"\n"
           "document = \"深圳市暴雨强度公式及查算图表（2024）\"\nyear = 2024\n"
           "[[single]]\nP = 2\nunit = \"L/(s·ha)\"\nA = 10533.525\nb = 30.983\nn = 0.926\n";
    Type({nullptr, nullptr, nullptr, nullptr, nullptr, "60", "0.5"});
    ASSERT_TRUE(WithDialog<TFormulaDialog>([&] { ParameterMenuOf(*MainForm)->OpenFormulaFile(formula.string()); },
                                           [](TFormulaDialog& d) {
                                               d.PField->setText(QStringLiteral("2"));
                                               return true;
                                           }));
    MainForm->Button1Click();
    ASSERT_NE(ResultForm->Storm(), nullptr);
    qputenv("SOURCE_DATE_EPOCH", "1780000000");
    ResultForm->SaveReport("r.pdf", TExportSettings{}, false, TReportInfo{});
    const std::string window = Slurp("r.pdf");
    const std::string cli = CliTable({"--report", "r.pdf", "--formula", formula.string(), "2", "60", "0.5"}, "r.pdf");
    qunsetenv("SOURCE_DATE_EPOCH");
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(window == cli) << "the window's report is the command line's";
}

}  // namespace
}  // namespace chicago
