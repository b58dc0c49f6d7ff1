// The result window gives its data out: the table's selection on the
// clipboard, the context menu, and every save and export from it written
// byte for byte as the command line writes them with the same settings.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include "chart/chart_pictures.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/export_dialog.h"
#include "ui/window_settings.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
#include "ui/success_line.h"
#include "ui/window_settings.h"
#include "ui/translations.h"
#include "platform/own_font.h"
#include "ui_test_support.h"
// After the window helpers, whose testing:: is GoogleTest's.
#include "tests/support/child_process.h"

namespace chicago {
namespace {

namespace fs = std::filesystem;
using test::TDialogCatcher;

// The README's storm: 121 minutes.
const char* const kStorm[] = {"1000", "10", "1", "0.5", "10", "120", "0.4"};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Entries(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ResultWindowGivesOut : public test::TInTempDirectory {
protected:
    void SetUp() override
    {
        test::TInTempDirectory::SetUp();
        Start();
    }
    // The program's start and its run of the storm, again after a restart.
    void Start()
    {
        forms_ = std::make_unique<TApplicationForms>();
        QLineEdit* fields[] = {MainForm->Value_A, MainForm->Value_b, MainForm->Value_c, MainForm->Value_n,
                               MainForm->Value_P, MainForm->Value_T, MainForm->Value_r};
        for (int i = 0; i < 7; ++i)
            fields[i]->setText(QString::fromUtf8(kStorm[i]));
        MainForm->show();
        MainForm->Button1Click();
        ASSERT_TRUE(ResultForm->isVisible());
        ASSERT_NE(ResultForm->Storm(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ResultForm));
    }
    void TearDown() override
    {
        forms_.reset();
        test::TInTempDirectory::TearDown();
    }

    fs::path Here() const { return fs::current_path(); }
    void Restart()
    {
        forms_.reset();
        Start();
    }

    // The command line's file for the same storm and options, made in a
    // folder of its own.
    std::string CliFile(std::vector<std::string> options, const std::string& name)
    {
        const fs::path dir = Here() / "cli-run";
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<std::string> args = std::move(options);
        args.insert(args.end(), std::begin(kStorm), std::end(kStorm));
        testing::TChildOptions child;
        child.workingDirectory = dir;
        const testing::TChildRun run = testing::RunChild(CHICAGO_CLI_PATH, args, child);
        EXPECT_EQ(run.status, 0) << run.err;
        return Slurp(dir / name);
    }

    // Opens the context menu over `source`, picks the entry whose text
    // starts with `entry` with the mouse, and lets `fill` fill the dialog
    // that opens before pressing OK (or, when it returns false, Cancel).
    // A dialog that OK leaves open (its save failed) is handed to `stayed`,
    // when given, and then cancelled.
    void PickWithDialog(QWidget* source, const QString& entry, const std::function<bool(TExportDialog&)>& fill,
                        const std::function<void(TExportDialog&)>& stayed = {})
    {
        ResultForm->OpenContextMenu(source->mapToGlobal(source->rect().center()));
        QMenu* menu = ResultForm->OpenMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* picked = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().startsWith(entry))
                picked = action;
        ASSERT_NE(picked, nullptr) << entry.toStdString();
        const bool filled = test::WithDialog<TExportDialog>(
            [&] {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
                QTest::qWait(10);
            },
            fill, stayed);
        EXPECT_TRUE(filled) << "no dialog for " << entry.toStdString();
    }

private:
    std::unique_ptr<TApplicationForms> forms_;
};

TEST_F(ResultWindowGivesOut, SelectAllAndCopyGiveTheHeaderAndEveryRowAsTheDataFile)
{
    QApplication::clipboard()->clear();
    for (const QKeySequence& copy : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}) {
        QApplication::clipboard()->setText(QString());
        QTest::keyClick(ResultForm->StringGrid1, Qt::Key_A, Qt::ControlModifier);
        QTest::keySequence(ResultForm->StringGrid1, copy);
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        ASSERT_EQ(lines.size(), 1 + 121 + 1) << "header, 121 minutes, the last line's end";
        EXPECT_EQ(lines[0], QStringLiteral("时间(min)\t降雨强度(mm/min)"));
        EXPECT_TRUE(lines.back().isEmpty());
        const QStringList data = QString::fromStdString(ReadFile("raindata.txt")).split(QStringLiteral("\r\n"));
        for (int k = 0; k <= 120; ++k)
            EXPECT_EQ(lines[k + 1], QString::number(k) + '\t' + data[k]) << "minute " << k;
    }
}

TEST_F(ResultWindowGivesOut, ADragCopiesTheRowsItCoversAndTheCurrentCellShowsAtOnce)
{
    TStringGrid& grid = *ResultForm->StringGrid1;
    QWidget* viewport = grid.viewport();
    const auto rowCentre = [](int row) {
        return QPoint(TStringGrid::kColumnWidths[0] + 30, row * (TStringGrid::kRowHeight + 1) + 12);
    };
    // Rows 2 to 6 hold minutes 1 to 5.
    QTest::mousePress(viewport, Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseMove(viewport, rowCentre(6));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, rowCentre(6));
    QTest::keySequence(&grid, QKeySequence(Qt::CTRL | Qt::Key_C));
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].startsWith("1\t"));
    EXPECT_TRUE(lines[5].startsWith("5\t"));

    // Every row of the range is highlighted, the current one (minute 5)
    // too, and the focus mark is there without a Tab first.
    const QImage shot = viewport->grab().toImage();
    const QColor highlight = grid.palette().color(QPalette::Highlight);
    // The focus mark tints the current cell's highlight a little.
    const auto highlighted = [&](int row) {
        const QColor c = shot.pixelColor(rowCentre(row) + QPoint(40, 0));
        return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                   std::abs(c.blue() - highlight.blue()) <= 12;
    };
    for (int row = 2; row <= 6; ++row)
        EXPECT_TRUE(highlighted(row)) << "row " << row;
    EXPECT_FALSE(highlighted(1));
    EXPECT_FALSE(highlighted(7));

    // A click: one current cell, marked at once.
    const QColor base = grid.palette().color(QPalette::Base);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rowCentre(3));
    const QImage clicked = viewport->grab().toImage();
    EXPECT_NE(clicked.pixelColor(rowCentre(3) + QPoint(40, 0)), base) << "the focus mark";
    EXPECT_EQ(clicked.pixelColor(rowCentre(4) + QPoint(40, 0)), base);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid.CurrentRow(), 121);
}

TEST_F(ResultWindowGivesOut, TheMenuOpensFromTheMouseAndTheKeysOnTableAndChart)
{
    const QStringList entries = {"复制(&C)",          "全选(&A)",      "复制雨量摘要(&M)",    "复制图表为图片(&I)", "",
                                 "保存图表为图片(&S)…", "",              "导出 CSV(&V)…", "导出 SWMM(&W)…",
                                 "导出 IDF 校核表(&D)…", "导出设计雨型表(&T)…", "写入SWMM模型(&G)…", QString(),
                                 "报告(&R)…",          QString(),       "打开所在文件夹(&O)",  "新建雨型(&N)…",
                                 "帮助(&H)"};
    const auto menuTexts = [] {
        QStringList texts;
        for (QAction* action : ResultForm->OpenMenu()->actions())
            texts << (action->isSeparator() ? QString() : action->text());
        return texts;
    };
    struct TWay {
        const char* name;
        std::function<void()> open;
    };
    QWidget* grid = ResultForm->StringGrid1;
    QWidget* chart = ResultForm->Chart1;
    const TWay ways[] = {
        {"grid: right button", [&] {
             QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(90, 40), grid->mapToGlobal(QPoint(90, 40)));
             QApplication::sendEvent(ResultForm->StringGrid1->viewport(), &e);
         }},
        {"grid: Menu key", [&] { QTest::keyClick(grid, Qt::Key_Menu); }},
        {"grid: Shift+F10", [&] { QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier); }},
        {"chart: right click", [&] {
             QWidget* viewport = ResultForm->Chart1->viewport();
             QTest::mouseClick(viewport, Qt::RightButton, {}, viewport->rect().center());
         }},
        {"chart: Menu key", [&] { QTest::keyClick(chart, Qt::Key_Menu); }},
        {"chart: Shift+F10", [&] { QTest::keyClick(chart, Qt::Key_F10, Qt::ShiftModifier); }},
    };
    for (const TWay& way : ways) {
        way.open();
        QMenu* menu = ResultForm->OpenMenu();
        ASSERT_NE(menu, nullptr) << way.name;
        EXPECT_EQ(menuTexts(), entries) << way.name;
        // Asked again while open: still the one menu.
        way.open();
        EXPECT_EQ(ResultForm->OpenMenu(), menu) << way.name;
        menu->close();
        QTest::qWait(1);
        EXPECT_EQ(ResultForm->OpenMenu(), nullptr) << way.name;
    }
    // A right drag on the chart scrolls and opens nothing.
    QWidget* viewport = ResultForm->Chart1->viewport();
    const QPoint from = viewport->rect().center();
    QTest::mousePress(viewport, Qt::RightButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(-40, 0));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, from + QPoint(-40, 0));
    EXPECT_EQ(ResultForm->OpenMenu(), nullptr);
}

struct TExportCase {
    const char* name;
    QString entry;           // the menu entry's text, as it starts
    const char* file;        // as named in the dialog and on the command line
    const char* step;        // dialog fields; empty: left empty
    const char* scale;
    const char* start;
    const char* swmmName;    // nullptr: the default
    bool swmmInline;
    QSize size;              // pictures
    std::vector<std::string> cli;
};

TEST_F(ResultWindowGivesOut, EachExportFromTheMenuIsTheCommandLinesFileByteForByte)
{
    const QString csv = QStringLiteral("导出 CSV"), swmm = QStringLiteral("导出 SWMM"),
                  idf = QStringLiteral("导出 IDF"), picture = QStringLiteral("保存图表为图片");
    const TExportCase cases[] = {
        {"CSV, points", csv, "storm.csv", "", "", "", nullptr, false, {}, {"--csv", "storm.csv"}},
        {"CSV, 5-minute blocks scaled and dated", csv, "storm.csv", "5", "1.2", "2026-07-01 14:00", nullptr, false, {},
         {"--step", "5", "--scale", "1.2", "--start", "2026-07-01 14:00", "--csv", "storm.csv"}},
        {"SWMM, points to a file", swmm, "storm.dat", "", "", "", nullptr, false, {}, {"--swmm", "storm.dat"}},
        {"SWMM, inline, named, dated 10-minute blocks", swmm, "storm.txt", "10", "", "2026-07-01 14:00", "Storm10",
         true, {},
         {"--step", "10", "--start", "2026-07-01 14:00", "--swmm", "storm.txt", "--swmm-inline", "--swmm-name",
          "Storm10"}},
        {"SWMM, scaled points", swmm, "storm.dat", "", "0.8", "", nullptr, false, {}, {"--scale", "0.8", "--swmm", "storm.dat"}},
        {"IDF table, points", idf, "idf.csv", "", "", "", nullptr, false, {}, {"--idf-table", "idf.csv"}},
        {"IDF table, scaled 5-minute blocks", idf, "idf.csv", "5", "1.2", "", nullptr, false, {},
         {"--step", "5", "--scale", "1.2", "--idf-table", "idf.csv"}},
        {"PNG picture", picture, "storm.png", "", "", "", nullptr, false, QSize(640, 480),
         {"--plot", "storm.png", "--plot-size", "640x480"}},
        {"SVG picture", picture, "storm.svg", "", "", "", nullptr, false, QSize(800, 600), {"--plot", "storm.svg"}},
    };
    for (const TExportCase& c : cases) {
        fs::remove(Here() / c.file);
        TDialogCatcher catcher;
        PickWithDialog(ResultForm->StringGrid1, c.entry, [&](TExportDialog& d) {
            d.PathField->setText(QString::fromUtf8(c.file));
            if (d.StepField)
                d.StepField->setText(QString::fromUtf8(c.step));
            if (d.ScaleField)
                d.ScaleField->setText(QString::fromUtf8(c.scale));
            if (d.StartField)
                d.StartField->setText(QString::fromUtf8(c.start));
            // The dialog remembers the last name: the default is typed back.
            if (d.NameField)
                d.NameField->setText(c.swmmName ? QString::fromUtf8(c.swmmName) : QStringLiteral("ChicagoStorm"));
            if (d.InlineBox)
                d.InlineBox->setChecked(c.swmmInline);
            if (d.WidthBox) {
                d.WidthBox->setValue(c.size.width());
                d.HeightBox->setValue(c.size.height());
            }
            return true;
        });
        EXPECT_TRUE(catcher.Shown().empty()) << c.name << ": " << catcher.Shown()[0].text.toStdString();
        const std::string written = Slurp(Here() / c.file);
        ASSERT_FALSE(written.empty()) << c.name;
        EXPECT_TRUE(written == CliFile(c.cli, c.file)) << c.name;
    }
}

// 报告… writes the design report the command line's --report writes for the
// same storm and settings; the creation date is fixed for both.
TEST_F(ResultWindowGivesOut, TheReportFromTheMenuIsTheCommandLinesReport)
{
    struct Case {
        const char* name;
        const char* step;
        const char* scale;
        const char* start;
        bool allBlocks;
        std::vector<std::string> cli;
    };
    const Case cases[] = {
        {"default blocks", "", "", "", false, {"--report", "r.pdf"}},
        {"10-minute blocks, scaled, dated, every block", "10", "1.2", "2026-07-01 14:00", true,
         {"--step", "10", "--scale", "1.2", "--start", "2026-07-01 14:00", "--report", "r.pdf",
          "--report-all-blocks"}},
    };
    qputenv("SOURCE_DATE_EPOCH", "1780000000");
    for (const Case& c : cases) {
        fs::remove(Here() / "r.pdf");
        TDialogCatcher catcher;
        PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
            EXPECT_NE(d.AllBlocksBox, nullptr);
            EXPECT_EQ(d.NameField, nullptr);
            d.PathField->setText(QStringLiteral("r.pdf"));
            d.StepField->setText(QString::fromUtf8(c.step));
            d.ScaleField->setText(QString::fromUtf8(c.scale));
            d.StartField->setText(QString::fromUtf8(c.start));
            d.AllBlocksBox->setChecked(c.allBlocks);
            return true;
        });
        EXPECT_TRUE(catcher.Shown().empty()) << c.name << ": " << catcher.Shown()[0].text.toStdString();
        const std::string written = Slurp(Here() / "r.pdf");
        ASSERT_EQ(written.rfind("%PDF-", 0), 0u) << c.name;
        EXPECT_TRUE(written == CliFile(c.cli, "r.pdf")) << c.name;
    }
    qunsetenv("SOURCE_DATE_EPOCH");
    // A name that is no PDF keeps the dialog open with its reason.
    TDialogCatcher catcher;
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        d.PathField->setText(QStringLiteral("r.txt"));
        d.accept();
        EXPECT_TRUE(d.isVisible());
        return false;
    });
    ASSERT_EQ(catcher.Shown().size(), 1u);
    EXPECT_NE(catcher.Shown()[0].text.indexOf(QStringLiteral(".pdf")), -1);
    EXPECT_FALSE(fs::exists(Here() / "r.txt"));
}

// The report's dialog asks for the sign-off and the basis of r, writes them
// as --report-info does, and has them again after a restart.
TEST_F(ResultWindowGivesOut, TheReportsSignOffIsTheInfoFilesAndIsKeptAcrossARestart)
{
    const std::vector<std::pair<QString, QString>> values{
        {"project", QStringLiteral("某某路雨水管道工程")}, {"organisation", QStringLiteral("某某市政设计院")},
        {"prepared_by", QStringLiteral("张三")},           {"checked_by", QStringLiteral("李四")},
        {"approved_by", QStringLiteral("王五")},           {"number", QStringLiteral("JS-2026-017")},
        {"date", QStringLiteral("2026-12-21")},            {"r_basis", QStringLiteral("本地资料的雨峰位置")}};
    const auto fields = [](TExportDialog& d) {
        return std::vector<QLineEdit*>{d.ProjectField,    d.OrganisationField, d.PreparedByField, d.CheckedByField,
                                       d.ApprovedByField, d.NumberField,       d.DateField,       d.RBasisField};
    };
    qputenv("SOURCE_DATE_EPOCH", "1780000000");
    TDialogCatcher catcher;
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        d.PathField->setText(QStringLiteral("r.pdf"));
        const std::vector<QLineEdit*> edits = fields(d);
        for (std::size_t k = 0; k < edits.size(); ++k) {
            EXPECT_TRUE(edits[k]->text().isEmpty()) << "nothing remembered yet: " << values[k].first.toStdString();
            edits[k]->setText(values[k].second);
        }
        return true;
    });
    EXPECT_TRUE(catcher.Shown().empty());
    std::string toml = "[report]\n";
    for (const auto& [key, value] : values)
        toml += key.toStdString() + " = \"" + value.toStdString() + "\"\n";
    { std::ofstream(Here() / "info.toml", std::ios::binary) << toml; }
    const std::string cli = CliFile({"--report", "r.pdf", "--report-info", (Here() / "info.toml").string()}, "r.pdf");
    qunsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(Slurp(Here() / "r.pdf") == cli) << "the window's report is the command line's with the same sign-off";

    // On disk in the settings folder, and in the dialog of the windows made anew.
    EXPECT_TRUE(fs::exists(OpenWindowSettings()->fileName().toStdString()));
    Restart();
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        const std::vector<QLineEdit*> edits = fields(d);
        for (std::size_t k = 0; k < edits.size(); ++k)
            EXPECT_EQ(edits[k]->text(), values[k].second) << values[k].first.toStdString();
        edits[0]->clear();  // a field emptied stays empty
        d.PathField->setText(QStringLiteral("r2.pdf"));
        return true;
    });
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        EXPECT_TRUE(d.ProjectField->text().isEmpty());
        EXPECT_EQ(d.CheckedByField->text(), values[3].second);
        return false;
    });
}

TEST_F(ResultWindowGivesOut, APdfPageOfTheSizeAsked)
{
    TDialogCatcher catcher;
    PickWithDialog(ResultForm->Chart1, QStringLiteral("保存图表为图片"), [](TExportDialog& d) {
        d.PathField->setText(QStringLiteral("storm.pdf"));
        d.WidthBox->setValue(1200);
        d.HeightBox->setValue(800);
        return true;
    });
    const std::string pdf = Slurp(Here() / "storm.pdf");
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [0 0 900.000000 600.000000]"), std::string::npos) << "1200 x 800 px at 96 to the inch";
}

TEST_F(ResultWindowGivesOut, AFailedExportNamesWhatFailedKeepsTheDialogAsTypedAndLeavesNoFile)
{
    std::ofstream(Here() / "blocker") << "a file, not a folder";
    const std::vector<std::string> before = Entries(Here());
    struct TFailure {
        const char* path;
        const char* message;
    };
    const TFailure failures[] = {
        // The folder that is not there is named, not the file.
        {"missing/storm.csv", "文件夹不存在：'missing'"},
        {"missing/deeper/storm.csv", "文件夹不存在：'missing/deeper'"},
        {"blocker/storm.csv", "'blocker' 不是文件夹."},
        {"/dev/full", "/dev/full: Disk full."},
    };
    for (const TFailure& f : failures) {
        TDialogCatcher catcher;
        bool stayed = false;
        PickWithDialog(
            ResultForm->StringGrid1, QStringLiteral("导出 CSV"),
            [&](TExportDialog& d) {
                d.PathField->setText(QString::fromUtf8(f.path));
                d.StepField->setText(QStringLiteral("5"));
                d.ScaleField->setText(QStringLiteral("1.5"));
                d.StartField->setText(QStringLiteral("2026-07-01 14:00"));
                return true;
            },
            [&](TExportDialog& d) {
                stayed = true;
                // Everything typed is still there to be put right.
                EXPECT_EQ(d.PathField->text(), QString::fromUtf8(f.path));
                EXPECT_EQ(d.StepField->text(), QStringLiteral("5"));
                EXPECT_EQ(d.ScaleField->text(), QStringLiteral("1.5"));
                EXPECT_EQ(d.StartField->text(), QStringLiteral("2026-07-01 14:00"));
            });
        EXPECT_TRUE(stayed) << f.path;
        ASSERT_EQ(catcher.Shown().size(), 1u) << f.path;
        EXPECT_TRUE(catcher.Shown()[0].text.startsWith(QString::fromUtf8(f.message)))
            << catcher.Shown()[0].text.toStdString() << "\n";
        EXPECT_EQ(Entries(Here()), before) << f.path << ": nothing left behind";
        EXPECT_FALSE(ResultForm->SuccessLine->isVisible()) << f.path;
    }
    // A failed save is not remembered: the next dialog opens as before.
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 CSV"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QStringLiteral("storm.csv"));
        EXPECT_EQ(d.StepField->text(), QString());
        return false;
    });
}

TEST_F(ResultWindowGivesOut, EachDialogOpensWithWhatItsLastSaveTookAfterARestart)
{
    fs::create_directories(Here() / "设计");
    const QString folder = QString::fromStdString((Here() / "设计").string());
    TDialogCatcher catcher;
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 SWMM"), [&](TExportDialog& d) {
        d.PathField->setText(folder + QStringLiteral("/暴雨.dat"));
        d.StepField->setText(QStringLiteral("10"));
        d.ScaleField->setText(QStringLiteral("0.8"));
        d.StartField->setText(QStringLiteral("2026-07-01 14:00"));
        d.NameField->setText(QStringLiteral("Storm10"));
        d.InlineBox->setChecked(true);
        d.PatternBox->setCurrentIndex(1);  // nested blocks
        return true;
    });
    PickWithDialog(ResultForm->Chart1, QStringLiteral("保存图表为图片"), [&](TExportDialog& d) {
        d.PathField->setText(folder + QStringLiteral("/图.svg"));
        d.WidthBox->setValue(640);
        d.HeightBox->setValue(480);
        return true;
    });
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        d.PathField->setText(folder + QStringLiteral("/计算书.pdf"));
        d.StepField->setText(QStringLiteral("1"));
        d.AllBlocksBox->setChecked(true);
        return true;
    });
    // A cancelled dialog changes nothing that is remembered.
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 SWMM"), [&](TExportDialog& d) {
        d.StepField->setText(QStringLiteral("20"));
        return false;
    });
    ASSERT_TRUE(catcher.Shown().empty()) << catcher.Shown()[0].text.toStdString();
    // On disk, in the settings file, not only in this process's memory.
    QFile ini(OpenWindowSettings()->fileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly)) << ini.fileName().toStdString();
    const QString stored = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(stored.contains(QStringLiteral("Storm10"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("0.8"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("2026-07-01"))) << stored.toStdString();

    Restart();
    // The folder is shared; each kind keeps its own name and settings.
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 SWMM"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QDir::toNativeSeparators(folder + QStringLiteral("/暴雨.dat")));
        EXPECT_EQ(d.StepField->text(), QStringLiteral("10"));
        // A scale and a start change the numbers and the dates: never
        // filled in unseen from an earlier session.
        EXPECT_EQ(d.ScaleField->text(), QString());
        EXPECT_EQ(d.StartField->text(), QString());
        EXPECT_EQ(d.NameField->text(), QStringLiteral("Storm10"));
        EXPECT_TRUE(d.InlineBox->isChecked());
        EXPECT_EQ(d.PatternBox->currentIndex(), 1);
        return false;
    });
    PickWithDialog(ResultForm->Chart1, QStringLiteral("保存图表为图片"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QDir::toNativeSeparators(folder + QStringLiteral("/图.svg")));
        EXPECT_EQ(d.PictureSize(), QSize(640, 480));
        return false;
    });
    PickWithDialog(ResultForm->Chart1, QStringLiteral("报告"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QDir::toNativeSeparators(folder + QStringLiteral("/计算书.pdf")));
        EXPECT_EQ(d.StepField->text(), QStringLiteral("1"));
        EXPECT_TRUE(d.AllBlocksBox->isChecked());
        return false;
    });
    // A kind never saved takes the shared folder and its own default name
    // and settings.
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 CSV"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QDir::toNativeSeparators(folder + QStringLiteral("/storm.csv")));
        EXPECT_EQ(d.StepField->text(), QString());
        EXPECT_EQ(d.StartField->text(), QString());
        return false;
    });
    // A remembered folder that has gone leaves the plain default.
    Restart();
    fs::remove_all(Here() / "设计");
    PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 SWMM"), [&](TExportDialog& d) {
        EXPECT_EQ(d.PathField->text(), QStringLiteral("storm.dat"));
        EXPECT_EQ(d.StepField->text(), QStringLiteral("10"));
        return false;
    });
}

TEST_F(ResultWindowGivesOut, ASaveEndsWithALineNamingTheFileThatGoesAwayByItself)
{
    fs::create_directories(Here() / "设计");
    const struct {
        QString entry;
        const char* file;
        const char* says;
    } cases[] = {
        {QStringLiteral("导出 CSV"), "设计/暴雨.csv", "已导出："},
        {QStringLiteral("保存图表为图片"), "设计/暴雨.png", "已保存："},
        {QStringLiteral("报告"), "设计/暴雨.pdf", "已生成计算书："},
    };
    TSuccessLine& line = *ResultForm->SuccessLine;
    for (const auto& c : cases) {
        TDialogCatcher catcher;
        PickWithDialog(ResultForm->Chart1, c.entry, [&](TExportDialog& d) {
            d.PathField->setText(QString::fromUtf8(c.file));
            return true;
        });
        EXPECT_TRUE(catcher.Shown().empty()) << c.file << ": no box to close";
        const QString whole = QDir::toNativeSeparators(QString::fromStdString((Here() / c.file).string()));
        EXPECT_EQ(line.Text(), QString::fromUtf8(c.says) + whole);
        EXPECT_TRUE(line.isVisible()) << c.file;
        // Along the top of the result window: the summary line stays in
        // sight.
        EXPECT_EQ(line.parentWidget(), ResultForm);
        EXPECT_EQ(line.geometry().top(), 0);
        const QLabel& summary = *ResultForm->AllValue;
        EXPECT_FALSE(line.geometry().intersects(QRect(summary.mapTo(ResultForm, QPoint()), summary.size())));
        EXPECT_TRUE(line.HideTimer().isActive());
        EXPECT_EQ(line.HideTimer().interval(), TSuccessLine::kShownMs);
    }
    // Its time up, it has gone, and the window's layout is as it was.
    line.HideTimer().start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !line.isVisible(); }));
    EXPECT_EQ(ResultForm->AllValue->geometry().topLeft(), QPoint(40, 424));

    // A path too long for the window is cut short in the middle, its
    // ends (the file's name) still shown.
    const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('d')) + QStringLiteral("/暴雨.csv");
    line.Show(QStringLiteral("已导出：") + longPath);
    EXPECT_LE(line.fontMetrics().horizontalAdvance(line.text()), line.width());
    EXPECT_TRUE(line.text().startsWith(QStringLiteral("已导出：/dd")));
    EXPECT_TRUE(line.text().endsWith(QStringLiteral("暴雨.csv")));
}

TEST_F(ResultWindowGivesOut, ASettingThatCannotBeUsedKeepsTheDialogOpen)
{
    struct TBad {
        const char* step;
        const char* scale;
        const char* start;
        const char* name;
        const char* says;
    };
    const TBad bad[] = {
        {"7", "", "", "ChicagoStorm", "分块步长(min): "},  // 120 is no whole number of 7-minute blocks
        {"", "0", "", "ChicagoStorm", "缩放系数: "},
        {"", "1,2x", "", "ChicagoStorm", "缩放系数: "},
        {"", "", "2026-02-30 14:00", "ChicagoStorm", "起始时间: 日期不存在：'2026-02-30 14:00'"},
        {"", "", "9999-12-31 23:00", "ChicagoStorm", "起始时间: "},  // ends after the year 9999
        {"", "", "", "two words", "SWMM 序列名: "},
    };
    for (const TBad& b : bad) {
        TDialogCatcher catcher;
        bool stayed = false;
        PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 SWMM"), [&](TExportDialog& d) {
            d.PathField->setText(QStringLiteral("storm.dat"));
            d.StepField->setText(QString::fromUtf8(b.step));
            d.ScaleField->setText(QString::fromUtf8(b.scale));
            d.StartField->setText(QString::fromUtf8(b.start));
            d.NameField->setText(QString::fromUtf8(b.name));
            d.accept();
            stayed = d.isVisible() && d.result() != QDialog::Accepted;
            return false;  // then Cancel
        });
        EXPECT_TRUE(stayed) << b.says;
        ASSERT_EQ(catcher.Shown().size(), 1u) << b.says;
        EXPECT_TRUE(catcher.Shown()[0].text.startsWith(QString::fromUtf8(b.says)))
            << catcher.Shown()[0].text.toStdString() << "\n";
        EXPECT_FALSE(FileExists("storm.dat"));
    }
}

// Whether a text holds a Chinese character (the CJK ideographs and the
// full-width punctuation of a Chinese sentence).
bool HasChinese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// Every message the export dialogs can give, each from the fields that
// give it: Chinese after the field's caption, apart from the system's file
// errors, which the behaviour fixes word for word. A text that is no number
// is said in Chinese here; only the parameter window keeps the behaviour's
// English for it.
TEST_F(ResultWindowGivesOut, EveryMessageOfTheDialogsIsChineseButTheFixedOnes)
{
    std::ofstream(Here() / "blocker") << "a file, not a folder";
    const std::string longName(60, 'x');
    struct TField {
        QLineEdit* TExportDialog::*field;
        const char* text;
    };
    const struct {
        const char* entry;
        std::vector<TField> fields;
        const char* fixed;  // the fixed English text the message holds, or nullptr: Chinese
        int pattern = -1;   // the pattern chosen, where one is
    } cases[] = {
        {"导出 SWMM", {{&TExportDialog::PathField, ""}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::PathField, "missing/storm.dat"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::PathField, "blocker/storm.dat"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::PathField, "/dev/full"}}, "/dev/full: Disk full"},
        {"导出 SWMM", {{&TExportDialog::StepField, "T"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StepField, "0"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StepField, "2.5"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StepField, "7"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StepField, "3000000000"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::ScaleField, "-1"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::ScaleField, "1,2x"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StepField, "7x五"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StartField, "2026-02-30 14:00"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StartField, "2026-07-01 24:00"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StartField, "01/07/2026 14:00"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::StartField, "9999-12-31 23:00"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::NameField, ""}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::NameField, longName.c_str()}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::NameField, "two words"}}, nullptr},
        {"导出 SWMM", {{&TExportDialog::NameField, "a;b"}}, nullptr},
        {"导出 CSV", {{&TExportDialog::ScaleField, "0"}}, nullptr},
        {"导出 IDF", {{&TExportDialog::StepField, "7"}}, nullptr},
        {"保存图表为图片", {{&TExportDialog::PathField, "storm.jpg"}}, nullptr},
        {"保存图表为图片", {{&TExportDialog::PathField, "missing/storm.png"}}, nullptr},
        {"报告", {{&TExportDialog::PathField, "report.txt"}}, nullptr},
        {"报告", {{&TExportDialog::StepField, "7"}}, nullptr},
        // The same-frequency pattern (the third choice) and its template.
        {"导出 CSV", {}, nullptr, 2},
        {"导出 CSV", {{&TExportDialog::TemplateField, "missing.csv"}}, nullptr, 2},
        {"导出 CSV", {{&TExportDialog::TemplateField, "blocker"}}, nullptr, 2},
    };
    for (const auto& c : cases) {
        TDialogCatcher catcher;
        std::string typed;
        PickWithDialog(ResultForm->StringGrid1, QString::fromUtf8(c.entry), [&](TExportDialog& d) {
            if (c.pattern >= 0)
                d.PatternBox->setCurrentIndex(c.pattern);
            for (const TField& f : c.fields) {
                (d.*f.field)->setText(QString::fromUtf8(f.text));
                typed += f.text;
            }
            return true;
        });
        ASSERT_EQ(catcher.Shown().size(), 1u) << c.entry << " " << typed;
        const QString shown = catcher.Shown()[0].text;
        // After "caption: " (the caption is Chinese in any case).
        const QString message = shown.mid(shown.indexOf(QStringLiteral(": ")) + 2);
        if (c.fixed)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.fixed))) << shown.toStdString();
        else
            EXPECT_TRUE(HasChinese(message)) << c.entry << " " << typed << ": " << shown.toStdString();
    }
    // The table's own: what a picture or report without any face says.
    EXPECT_TRUE(HasChinese(WindowText(TextCannotBeDrawn())));
}

// The pattern is a choice beside the step in every export dialog but the
// picture's; the files are the command line's with --pattern (and
// --template) for the same storm.
TEST_F(ResultWindowGivesOut, PatternExportsAreTheCommandLinesFiles)
{
    const std::string typical = (Here() / "typical.csv").string();
    {
        std::ofstream out(typical, std::ios::binary);
        out << "minute,intensity_mm_per_h\n";
        for (int m = 0; m < 130; ++m)
            out << m << ',' << 1 + 40.0 / (1 + (m - 50) * (m - 50) / 25.0) << '\n';
    }
    struct Case {
        const char* name;
        QString entry;
        const char* file;
        const char* step;
        int pattern;  // the box's row: 0 Chicago, 1 nested, 2 same-frequency
        std::vector<std::string> cli;
    };
    const Case cases[] = {
        {"CSV, nested 5-minute blocks", QStringLiteral("导出 CSV"), "storm.csv", "5", 1,
         {"--pattern", "nested", "--step", "5", "--csv", "storm.csv"}},
        {"CSV, nested, no step: 1-minute blocks", QStringLiteral("导出 CSV"), "storm.csv", "", 1,
         {"--pattern", "nested", "--csv", "storm.csv"}},
        {"SWMM, same-frequency", QStringLiteral("导出 SWMM"), "storm.dat", "", 2,
         {"--pattern", "same-frequency", "--template", typical, "--swmm", "storm.dat"}},
        {"IDF table, same-frequency 10-minute blocks", QStringLiteral("导出 IDF"), "idf.csv", "10", 2,
         {"--pattern", "same-frequency", "--template", typical, "--step", "10", "--idf-table", "idf.csv"}},
        {"report, nested 10-minute blocks", QStringLiteral("报告"), "r.pdf", "10", 1,
         {"--pattern", "nested", "--step", "10", "--report", "r.pdf"}},
        {"report, same-frequency, no step: 1-minute blocks", QStringLiteral("报告"), "r.pdf", "", 2,
         {"--pattern", "same-frequency", "--template", typical, "--report", "r.pdf"}},
    };
    qputenv("SOURCE_DATE_EPOCH", "1780000000");
    for (const Case& c : cases) {
        fs::remove(Here() / c.file);
        TDialogCatcher catcher;
        PickWithDialog(ResultForm->StringGrid1, c.entry, [&](TExportDialog& d) {
            EXPECT_NE(d.PatternBox, nullptr) << c.name;
            if (d.PatternBox == nullptr)
                return false;
            EXPECT_EQ(d.PatternBox->count(), 3);
            EXPECT_FALSE(d.TemplateField->isEnabled()) << "the template is for the same-frequency pattern";
            d.PathField->setText(QString::fromUtf8(c.file));
            d.StepField->setText(QString::fromUtf8(c.step));
            d.PatternBox->setCurrentIndex(c.pattern);
            EXPECT_EQ(d.TemplateField->isEnabled(), c.pattern == 2);
            EXPECT_EQ(d.TemplateButton->isEnabled(), c.pattern == 2);
            if (c.pattern == 2)
                d.TemplateField->setText(QString::fromStdString(typical));
            return true;
        });
        EXPECT_TRUE(catcher.Shown().empty()) << c.name << ": " << catcher.Shown()[0].text.toStdString();
        const std::string written = Slurp(Here() / c.file);
        ASSERT_FALSE(written.empty()) << c.name;
        EXPECT_TRUE(written == CliFile(c.cli, c.file)) << c.name;
    }
    qunsetenv("SOURCE_DATE_EPOCH");

    // The picture's dialog has no pattern: it saves the chart as shown.
    PickWithDialog(ResultForm->Chart1, QStringLiteral("保存图表为图片"), [](TExportDialog& d) {
        EXPECT_EQ(d.PatternBox, nullptr);
        return false;
    });
}

TEST_F(ResultWindowGivesOut, APatternThatCannotBeMadeKeepsTheDialogOpen)
{
    {
        std::ofstream(Here() / "short.csv", std::ios::binary) << "minute,depth_mm\n0,1\n10,2\n";
    }
    struct TBad {
        const char* step;
        int pattern;
        const char* templatePath;
        const char* says;
    };
    const TBad bad[] = {
        {"7", 1, "", "分块步长(min): 降雨历时 T = 120 不是 7 分钟步长的整数倍"},
        {"", 2, "", "典型暴雨: 同频率雨型需要一个典型暴雨 CSV"},
        {"", 2, "missing.csv", "典型暴雨: missing.csv: 无法读取（文件不存在）"},
        {"", 2, "short.csv", "典型暴雨: short.csv: 典型暴雨历时 20 分钟，短于暴雨的 120 分钟"},
    };
    for (const TBad& b : bad) {
        TDialogCatcher catcher;
        bool stayed = false;
        PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 CSV"), [&](TExportDialog& d) {
            d.PathField->setText(QStringLiteral("storm.csv"));
            d.StepField->setText(QString::fromUtf8(b.step));
            d.PatternBox->setCurrentIndex(b.pattern);
            d.TemplateField->setText(QString::fromUtf8(b.templatePath));
            d.accept();
            stayed = d.isVisible() && d.result() != QDialog::Accepted;
            return false;
        });
        EXPECT_TRUE(stayed) << b.says;
        ASSERT_EQ(catcher.Shown().size(), 1u) << b.says;
        EXPECT_TRUE(catcher.Shown()[0].text.startsWith(QString::fromUtf8(b.says)))
            << catcher.Shown()[0].text.toStdString();
        EXPECT_FALSE(FileExists("storm.csv"));
    }
}

TEST_F(ResultWindowGivesOut, TheChartGoesOnTheClipboardAsThePicture)
{
    QApplication::clipboard()->clear();
    ResultForm->CopyChartAction->trigger();
    const QImage image = QApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(800, 600));
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32),
              RenderStormChart(ResultForm->Chart1->Chart()->Points(), QSize(800, 600))
                  .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ResultWindowGivesOut, TheWheelZoomsAroundThePointerAndBack)
{
    TChartView& view = *ResultForm->Chart1;
    TStormChart& chart = *view.Chart();
    const QRectF plot = chart.plotArea();
    const QPoint at = view.mapFromScene(plot.topLeft() + QPointF(plot.width() * 0.3, plot.height() * 0.5));
    const QPointF valueAt = chart.mapToValue(view.mapToScene(at), chart.Series());
    const double fullMin = chart.AxisX()->min(), fullMax = chart.AxisX()->max();
    const double fullYMin = chart.AxisY()->min(), fullYMax = chart.AxisY()->max();
    const QPoint scrollBefore(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());

    const auto wheel = [&](int notches) {
        QWheelEvent e(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &e);
    };
    wheel(1);
    wheel(1);
    ASSERT_TRUE(chart.IsZoomed());
    const double span = chart.AxisX()->max() - chart.AxisX()->min();
    EXPECT_NEAR(span, (fullMax - fullMin) * TChartView::kWheelZoom * TChartView::kWheelZoom, 1e-9 * span);
    // The minute under the pointer stays under it.
    const QPointF still = chart.mapToValue(view.mapToScene(at), chart.Series());
    EXPECT_NEAR(still.x(), valueAt.x(), 1e-6 * (fullMax - fullMin));
    EXPECT_NEAR(still.y(), valueAt.y(), 1e-6 * (fullYMax - fullYMin));

    // Back, notch by notch, to the whole storm exactly, and no further.
    wheel(-1);
    EXPECT_TRUE(chart.IsZoomed());
    wheel(-1);
    EXPECT_FALSE(chart.IsZoomed());
    wheel(-3);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(chart.AxisX()->min(), fullMin);
    EXPECT_EQ(chart.AxisX()->max(), fullMax);
    EXPECT_EQ(chart.AxisY()->min(), fullYMin);
    EXPECT_EQ(chart.AxisY()->max(), fullYMax);
    EXPECT_EQ(QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()), scrollBefore)
        << "the scene does not scroll";
    EXPECT_EQ(view.mapFromScene(plot.topLeft()), view.mapFromScene(chart.plotArea().topLeft()));
}

TEST_F(ResultWindowGivesOut, TheKeysZoomAroundTheCentreScrollOnceZoomedAndGoBack)
{
    TChartView& view = *ResultForm->Chart1;
    TStormChart& chart = *view.Chart();
    view.setFocus();
    const auto range = [&] {
        return QRectF(QPointF(chart.AxisX()->min(), chart.AxisY()->min()),
                      QPointF(chart.AxisX()->max(), chart.AxisY()->max()));
    };
    const QRectF whole = range();
    const QPointF centre = chart.mapToValue(chart.plotArea().center(), chart.Series());

    // Arrows do nothing to the whole storm.
    for (const Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(&view, arrow);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(range(), whole);

    // + (shifted or not) zooms by a wheel notch around the plot's centre.
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Equal);
    ASSERT_TRUE(chart.IsZoomed());
    const QRectF zoomed = range();
    const double factor = TChartView::kWheelZoom * TChartView::kWheelZoom;
    EXPECT_NEAR(zoomed.width(), whole.width() * factor, 1e-9 * whole.width());
    EXPECT_NEAR(zoomed.height(), whole.height() * factor, 1e-9 * whole.height());
    EXPECT_NEAR(zoomed.center().x(), centre.x(), 1e-6 * whole.width());

    // Once zoomed, each arrow moves the view a tenth of the span its way.
    struct TArrow {
        Qt::Key key;
        double dx, dy;  // in tenths of the span
    };
    for (const TArrow& a : {TArrow{Qt::Key_Right, 1, 0}, TArrow{Qt::Key_Left, -1, 0}, TArrow{Qt::Key_Up, 0, 1},
                            TArrow{Qt::Key_Down, 0, -1}}) {
        const QRectF before = range();
        QTest::keyClick(&view, a.key);
        EXPECT_NEAR(range().left() - before.left(), a.dx * before.width() * TChartView::kArrowStep,
                    1e-3 * before.width())
            << a.key;
        EXPECT_NEAR(range().top() - before.top(), a.dy * before.height() * TChartView::kArrowStep,
                    1e-3 * before.height())
            << a.key;
        EXPECT_NEAR(range().width(), before.width(), 1e-9 * before.width()) << a.key;
    }

    // - zooms out a notch, and no further than the whole storm.
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_NEAR(range().width(), whole.width() * TChartView::kWheelZoom, 1e-9 * whole.width());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(range(), whole);

    // 0 goes back to the whole storm from anywhere.
    QTest::keyClick(&view, Qt::Key_Plus);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_0);
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(range(), whole);
}

TEST_F(ResultWindowGivesOut, HoveringNearTheLineShowsTheMinuteAndIntensityAsTheTableDoes)
{
    TChartView& view = *ResultForm->Chart1;
    TStormChart& chart = *view.Chart();
    const QPointF peak(48, chart.Points()[48].y());
    const QPoint onLine = view.mapFromScene(chart.mapToPosition(peak, chart.Series()));
    EXPECT_EQ(view.HoverTextAt(onLine), QStringLiteral("48 min\n3.7872 mm/min"));
    EXPECT_EQ(view.HoverTextAt(onLine + QPoint(0, 3)), QStringLiteral("48 min\n3.7872 mm/min"));
    EXPECT_TRUE(view.HoverTextAt(onLine + QPoint(0, 40)).isEmpty()) << "far below the line";

    // The pointer moved there with no button down shows the hint.
    QTest::mouseMove(view.viewport(), onLine);
    EXPECT_TRUE(view.viewport()->hasMouseTracking());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("48 min\n3.7872 mm/min"));

    // The pointer at rest there: the hint the system asks for is the same,
    // not taken away by the chart's scene.
    QHelpEvent rest(QEvent::ToolTip, onLine, view.viewport()->mapToGlobal(onLine));
    QApplication::sendEvent(view.viewport(), &rest);
    EXPECT_TRUE(rest.isAccepted()) << "answered with the hint, not by the scene, which has none";
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("48 min\n3.7872 mm/min"));
}

}  // namespace
}  // namespace chicago
