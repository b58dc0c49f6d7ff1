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
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "chart/chart_pictures.h"
#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/export_dialog.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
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
    void PickWithDialog(QWidget* source, const QString& entry, const std::function<bool(TExportDialog&)>& fill)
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
        bool filled = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<TExportDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || filled)
                return;
            filled = true;
            if (fill(*dialog))
                dialog->accept();
            else
                dialog->reject();
        });
        poll.start();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
        QTest::qWait(10);
        poll.stop();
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
                                 "导出 IDF 校核表(&D)…", QString(), "报告(&R)…"};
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
            if (d.NameField && c.swmmName)
                d.NameField->setText(QString::fromUtf8(c.swmmName));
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

TEST_F(ResultWindowGivesOut, AFailedExportShowsItsNameAndLeavesNoFile)
{
    std::ofstream(Here() / "blocker") << "a file, not a folder";
    const std::vector<std::string> before = Entries(Here());
    struct TFailure {
        const char* path;
        const char* message;
    };
    const TFailure failures[] = {
        {"missing/storm.csv", "missing/storm.csv: "},
        {"blocker/storm.csv", "blocker/storm.csv: "},
        {"/dev/full", "/dev/full: Disk full."},
    };
    for (const TFailure& f : failures) {
        TDialogCatcher catcher;
        PickWithDialog(ResultForm->StringGrid1, QStringLiteral("导出 CSV"), [&](TExportDialog& d) {
            d.PathField->setText(QString::fromUtf8(f.path));
            return true;
        });
        ASSERT_EQ(catcher.Shown().size(), 1u) << f.path;
        EXPECT_TRUE(catcher.Shown()[0].text.startsWith(QString::fromUtf8(f.message)))
            << catcher.Shown()[0].text.toStdString();
        EXPECT_EQ(Entries(Here()), before) << f.path << ": nothing left behind";
    }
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
        {"", "", "2026-02-30 14:00", "ChicagoStorm", "起始时间: "},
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
            << catcher.Shown()[0].text.toStdString();
        EXPECT_FALSE(FileExists("storm.dat"));
    }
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
        {"7", 1, "", "分块步长(min): the duration T = 120 is not a whole number of 7-minute steps"},
        {"", 2, "", "典型暴雨: the same-frequency pattern needs a template CSV"},
        {"", 2, "missing.csv", "典型暴雨: missing.csv: cannot be read (no such file)"},
        {"", 2, "short.csv", "典型暴雨: short.csv: the template lasts 20 minutes, shorter than the storm's 120"},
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
}

}  // namespace
}  // namespace chicago
