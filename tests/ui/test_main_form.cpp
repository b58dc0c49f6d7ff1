// The parameter window, driven as a person would: typing, clicking, Tab.

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/dialogs.h"
#include "chart/fonts.h"
#include "ui/main_form.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"
#include "ui_test_support.h"

namespace chicago {
namespace {

using test::TDialogCatcher;

const QString kTitle = QString::fromUtf8(kApplicationTitle);

// The second worked storm: eleven minutes, peak at minute 4.
const std::map<TStormField, const char*> kExample = {
    {TStormField::A, "1000"}, {TStormField::b, "10"}, {TStormField::c, "1"}, {TStormField::n, "0.5"},
    {TStormField::P, "10"},   {TStormField::T, "10"}, {TStormField::r, "0.4"},
};
const char* const kExampleValues[] = {"2.0084", "2.2494", "2.5768", "3.0486", "3.7872", "3.2558",
                                      "2.8698", "2.5768", "2.3468", "2.1613", "2.0084"};

QLineEdit* Field(TStormField field, TMainForm* form = MainForm)
{
    switch (field) {
    case TStormField::A: return form->Value_A;
    case TStormField::b: return form->Value_b;
    case TStormField::c: return form->Value_c;
    case TStormField::n: return form->Value_n;
    case TStormField::P: return form->Value_P;
    case TStormField::T: return form->Value_T;
    case TStormField::r: return form->Value_r;
    }
    return nullptr;
}

class ParameterWindow : public test::TInTempDirectory {
protected:
    void SetUp() override
    {
        TInTempDirectory::SetUp();
        forms_ = std::make_unique<TApplicationForms>();
        MainForm->show();
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }
    void TearDown() override
    {
        forms_.reset();
        TInTempDirectory::TearDown();
    }

    static void Type(const std::map<TStormField, const char*>& texts)
    {
        for (const auto& [field, text] : texts)
            QTest::keyClicks(Field(field), QString::fromUtf8(text));
    }
    static void Click() { QTest::mouseClick(MainForm->Button1, Qt::LeftButton); }

    std::unique_ptr<TApplicationForms> forms_;
};

TEST_F(ParameterWindow, WorkedExampleFillsTheResultWindow)
{
    Type(kExample);
    TDialogCatcher catcher;
    Click();
    EXPECT_TRUE(catcher.Shown().empty());

    std::string expectedFile;
    for (const char* v : kExampleValues)
        expectedFile += std::string(v) + "\r\n";
    EXPECT_EQ(ReadFile("raindata.txt"), expectedFile);
    EXPECT_FALSE(FileExists("Total_raindata.txt"));

    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible());

    const TGridModel& grid = ResultForm->StringGrid1->Model();
    ASSERT_EQ(grid.RowCount(), 12);
    ASSERT_EQ(grid.ShownRowCount(), 12);
    ASSERT_EQ(grid.ShownFixedRows(), 1) << "the header row is fixed";
    EXPECT_EQ(grid.Cell(0, 0), "时间(min)");
    EXPECT_EQ(grid.Cell(1, 0), "降雨强度(mm/min)");
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(grid.Cell(0, k + 1), "        " + std::to_string(k));
        EXPECT_EQ(grid.Cell(1, k + 1), kExampleValues[k]);
    }

    const std::vector<QPointF>& points = ResultForm->Chart1->Chart()->Points();
    ASSERT_EQ(points.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_EQ(points[k].x(), k);
        EXPECT_EQ(QString::number(points[k].y(), 'f', 4), kExampleValues[k]);
    }
    EXPECT_EQ(ResultForm->Series1->count(), 11);

    EXPECT_EQ(ResultForm->AllValue->text(), QStringLiteral("重现期10年，降雨历时10分钟，累计雨量为28.8894毫米."));
    // The fields keep their texts.
    EXPECT_EQ(MainForm->Value_r->text(), "0.4");
}

// A command that fails shows one box and leaves everything as it was: the
// parameter window up with its texts, the result window hidden, its chart
// and grid untouched, the old data files whole and no temporary beside them.
struct TRefusedCase {
    const char* name;
    std::map<TStormField, const char*> texts;
    bool smoothed;                          // the smoothed command, run directly
    std::vector<const char*> oldFiles;      // each holding "old\r\n" before
    std::vector<const char*> readOnly;      // of them
    const char* message;
    QMessageBox::Icon icon;
    int gridRows;                           // the grid's row count afterwards; 100 untouched
};

void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.name; }

std::map<TStormField, const char*> ExampleWith(TStormField field, const char* text)
{
    auto texts = kExample;
    texts[field] = text;
    return texts;
}

class RefusedCommand : public ParameterWindow, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedCommand, ShowsOneBoxAndLeavesEverythingAsItWas)
{
    const TRefusedCase& c = GetParam();
    for (const char* name : c.oldFiles) {
        QFile old(FilePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    for (const char* name : c.readOnly)
        ASSERT_EQ(chmod(FilePath(name).toLocal8Bit().constData(), 0444), 0);
    Type(c.texts);
    TDialogCatcher catcher;
    if (c.smoothed)
        MainForm->Button2Click();
    else
        Click();

    ASSERT_EQ(catcher.Shown().size(), 1u) << "one box, no second after it";
    EXPECT_EQ(catcher.Shown()[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(catcher.Shown()[0].title, kTitle);
    EXPECT_EQ(catcher.Shown()[0].icon, c.icon);
    // Both boxes have their one "OK" as written, though Qt's Chinese
    // catalog is loaded.
    EXPECT_EQ(catcher.Shown()[0].buttons, QStringList{QStringLiteral("OK")});
    if (!c.smoothed) {
        EXPECT_TRUE(QTest::qWaitFor([] { return MainForm->Button1->hasFocus(); }))
            << "the clicked button gets the focus back";
    }

    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_FALSE(ResultForm->isVisible());
    for (const auto& [field, text] : c.texts)
        EXPECT_EQ(Field(field)->text(), QString::fromUtf8(text));
    EXPECT_TRUE(ResultForm->Chart1->Chart()->Points().empty());
    EXPECT_EQ(ResultForm->StringGrid1->Model().RowCount(), c.gridRows);
    for (const char* name : c.oldFiles)
        EXPECT_EQ(ReadFile(name), "old\r\n") << name;
    EXPECT_EQ(QDir(FilePath("")).entryList(QDir::Files | QDir::Hidden).size(), static_cast<int>(c.oldFiles.size()))
        << "no new file, no temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommand,
    ::testing::Values(
        TRefusedCase{"EmptyFields", {}, false, {}, {}, "'' is not a valid floating point value.",
                     QMessageBox::Critical, 100},
        // The message alone, no error box after it.
        TRefusedCase{"PeakRatioOutOfRange", ExampleWith(TStormField::r, "1.5"), false, {"raindata.txt"}, {},
                     "r值超出取值范围！", QMessageBox::NoIcon, 100},
        TRefusedCase{"ReadOnlyDataFile", kExample, false, {"raindata.txt"}, {"raindata.txt"}, "File access denied.",
                     QMessageBox::Critical, 12},
        // The smoothed command stops at the totals file; the data file it
        // had already written is not put in place.
        TRefusedCase{"ReadOnlyTotalsFile", kExample, true, {"raindata.txt", "Total_raindata.txt"},
                     {"Total_raindata.txt"}, "File access denied.", QMessageBox::Critical, 12},
        // A duration of -5 sizes the grid (to its header row alone), then
        // fails building the series.
        TRefusedCase{"NegativeDuration", ExampleWith(TStormField::T, "-5"), false, {"raindata.txt"}, {},
                     "Range check error.", QMessageBox::Critical, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParameterWindow, TabOrderAndSelectAllOnKeyboardEntry)
{
    EXPECT_EQ(QApplication::focusWidget(), MainForm->Value_P) << "Value_P has the focus at start";
    Type(kExample);
    MainForm->Value_P->setFocus(Qt::OtherFocusReason);
    QWidget* const order[] = {MainForm->Value_P, MainForm->Value_T, MainForm->Value_r, MainForm->Value_A,
                              MainForm->Value_b, MainForm->Value_c, MainForm->Value_n, MainForm->Button1};
    constexpr int n = static_cast<int>(std::size(order));
    for (int i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* expected = order[i % n];
        ASSERT_EQ(QApplication::focusWidget(), expected) << "Tab " << i;
        if (auto* edit = qobject_cast<QLineEdit*>(expected)) {
            EXPECT_EQ(edit->selectedText(), edit->text()) << "entered by Tab: whole text selected";
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), order[i]) << "Shift+Tab to " << i;
    }
}

TEST_F(ParameterWindow, EnterInAFieldRunsNothingButOnTheButtonItRuns)
{
    Type(kExample);
    TDialogCatcher catcher;
    for (QLineEdit* field : {MainForm->Value_P, MainForm->Value_n})
        QTest::keyClick(field, Qt::Key_Return);
    // Whatever the keys posted has run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FileExists("raindata.txt"));
    EXPECT_FALSE(ResultForm->isVisible());

    MainForm->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(MainForm->Button1, Qt::Key_Return);
    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_TRUE(FileExists("raindata.txt"));
    EXPECT_TRUE(catcher.Shown().empty());
}

TEST_F(ParameterWindow, SpaceOnTheButtonRunsIt)
{
    Type(kExample);
    MainForm->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(MainForm->Button1, Qt::Key_Space);
    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_FALSE(MainForm->isVisible());
}

TEST_F(ParameterWindow, APastedTextLongerThanAnyLimitIsReadWhole)
{
    // 10 followed by 40 000 zeros after the point: still the worked example,
    // and the whole text goes into the summary.
    const QString longP = QStringLiteral("10.") + QString(40000, '0');
    auto texts = kExample;
    texts.erase(TStormField::P);
    Type(texts);
    QApplication::clipboard()->setText(longP);
    MainForm->Value_P->setFocus(Qt::TabFocusReason);
    QTest::keyClick(MainForm->Value_P, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(MainForm->Value_P->text().size(), longP.size());

    TDialogCatcher catcher;
    Click();
    EXPECT_TRUE(catcher.Shown().empty());
    ASSERT_TRUE(ResultForm->isVisible());
    EXPECT_EQ(ResultForm->AllValue->text(),
              QStringLiteral("重现期%1年，降雨历时10分钟，累计雨量为28.8894毫米.").arg(longP));
}

TEST_F(ParameterWindow, SmoothedCommandWritesBothFiles)
{
    Type(kExample);
    MainForm->Button2Click();
    // The peak's five minutes (2 to 6) at their mean, and the running totals.
    EXPECT_EQ(ReadFile("raindata.txt"), "2.0084\r\n2.2494\r\n3.1076\r\n3.1076\r\n3.1076\r\n3.1076\r\n3.1076\r\n"
                                        "2.5768\r\n2.3468\r\n2.1613\r\n2.0084\r\n");
    EXPECT_EQ(ReadFile("Total_raindata.txt"), "2.0084\r\n4.2578\r\n7.3654\r\n10.4731\r\n13.5807\r\n16.6884\r\n"
                                              "19.7960\r\n22.3728\r\n24.7196\r\n26.8810\r\n28.8894\r\n");
    EXPECT_EQ(ResultForm->AllValue->text(), QStringLiteral("重现期10年，降雨历时10分钟，累计雨量为28.8894毫米."));
}

TEST_F(ParameterWindow, AfterAFailureTheNextPressStartsAfresh)
{
    // A duration of -5 sizes the grid, then fails building the series.
    auto texts = kExample;
    texts[TStormField::T] = "-5";
    Type(texts);
    {
        TDialogCatcher catcher;
        Click();
        ASSERT_EQ(catcher.Shown().size(), 1u);
        EXPECT_EQ(catcher.Shown()[0].text, QStringLiteral("Range check error."));
    }
    MainForm->Value_T->selectAll();
    QTest::keyClicks(MainForm->Value_T, QStringLiteral("10"));
    Click();
    EXPECT_TRUE(ResultForm->isVisible());
    EXPECT_EQ(ResultForm->Chart1->Chart()->Points().size(), 11u);
    EXPECT_EQ(ResultForm->StringGrid1->Model().RowCount(), 12);
}

// Counts the runs that reach the result window and, during the first,
// queues `clicks` more clicks on the button, as a user clicking on while a
// long run holds the window.
class TClickingView : public TResultView {
public:
    TClickingView(TResultView& results, int clicks) : results_(results), clicks_(clicks) {}
    int Runs() const { return runs_; }
    TMainForm* form = nullptr;

    void SetGridRowCount(std::int32_t count) override
    {
        if (runs_++ == 0) {
            QWindow* window = form->windowHandle();
            const QPoint at = form->Button1->mapTo(form, form->Button1->rect().center());
            for (int i = 0; i < clicks_; ++i)
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(
                        window, new QMouseEvent(type, QPointF(at), window->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                Qt::NoModifier));
        }
        results_.SetGridRowCount(count);
    }
    void SetGridCell(std::int32_t column, std::int32_t row, std::string_view text) override
    {
        results_.SetGridCell(column, row, text);
    }
    void AddChartPoint(double x, double y) override { results_.AddChartPoint(x, y); }
    void SetSummaryText(std::string_view text) override { results_.SetSummaryText(text); }
    void ShowResultForm() override { results_.ShowResultForm(); }
    void ClearChart() override { results_.ClearChart(); }

private:
    TResultView& results_;
    int clicks_;
    int runs_ = 0;
};

class QueuedClicks : public test::TInTempDirectory {};

TEST_F(QueuedClicks, ClicksMadeDuringARunStartNoSecondRun)
{
    TApplicationForms forms;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a run that fails" : "a run that completes");
        TClickingView view(*ResultForm, 2);
        TMainForm form(&view);
        view.form = &form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        auto texts = kExample;
        if (fails)
            texts[TStormField::T] = "-5";  // sizes the grid, then fails
        for (const auto& [field, text] : texts)
            QTest::keyClicks(Field(field, &form), QString::fromUtf8(text));
        TDialogCatcher catcher;
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        // The clicks queued during the run are delivered, and whatever they
        // would start has run.
        for (int i = 0; i < 10; ++i) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        EXPECT_EQ(view.Runs(), 1);
        EXPECT_EQ(catcher.Shown().size(), fails ? 1u : 0u);
        EXPECT_EQ(form.isVisible(), fails);
        ResultForm->hide();
    }
}

// Linux: the address-space limit is setrlimit's.
#ifndef _WIN32
// A duration too long for its series sizes the grid first and then fails:
// the grid's count must cost nothing, or the box never comes. Under an
// address-space limit of 2 GB the run still ends in its message.
// The resident memory of this process, in KiB.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// The run in a process of its own: 0 when it ended in the range-check box
// with the parameter window still up, no data file written and the
// process's memory where it was (within 64 MiB).
int RunHugeDurationUnderLimit(const char* minutes)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    const rlimit limit{2UL << 30, 2UL << 30};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        return 3;
    TApplicationForms forms;
    MainForm->show();
    auto texts = kExample;
    texts[TStormField::T] = minutes;
    for (const auto& [field, text] : texts)
        QTest::keyClicks(Field(field), QString::fromUtf8(text));
    TDialogCatcher catcher;
    const long before = ResidentKiB();
    QTest::mouseClick(MainForm->Button1, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    const long after = ResidentKiB();
    const bool boxed =
        catcher.Shown().size() == 1 && catcher.Shown()[0].text == QStringLiteral("Range check error.");
    if (before < 0 || after - before > 64 * 1024)
        return 2;
    return boxed && MainForm->isVisible() && !QFile::exists("raindata.txt") ? 0 : 1;
}

TEST(HugeDurationDeathTest, EndsWithTheRangeCheckBoxUnderAMemoryLimit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* minutes : {"3e8", "1e9", "2147483645"})
        EXPECT_EXIT(std::_Exit(RunHugeDurationUnderLimit(minutes)), testing::ExitedWithCode(0), "")
            << "T = " << minutes;
}
#endif  // _WIN32

// --- layout ------------------------------------------------------------------

struct TControlRow {
    const char* name;
    QRect geometry;
};

TEST(ParameterWindowLayout, ControlsStandWhereTheLayoutPutsThem)
{
    TApplicationForms forms;
    const TMainForm& form = *MainForm;
    EXPECT_EQ(form.windowTitle(), "芝加哥雨型生成器");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.size(), QSize(661, 382)) << "client area";
    EXPECT_EQ(form.pos(), QPoint(197, 124));

    const TControlRow rows[] = {
        {"Label1", {296, 40, 132, 21}},  {"Label2", {296, 80, 108, 21}},  {"Label3", {288, 64, 147, 11}},
        {"Label4", {408, 72, 11, 20}},   {"Label5", {168, 56, 34, 33}},   {"Label6", {72, 128, 26, 24}},
        {"Label7", {200, 128, 26, 24}},  {"Label8", {336, 128, 26, 24}},  {"Label9", {472, 128, 26, 24}},
        {"Label10", {72, 176, 102, 21}}, {"Label11", {72, 224, 124, 21}}, {"Label12", {328, 176, 124, 21}},
        {"Label13", {248, 176, 22, 21}}, {"Label14", {536, 176, 44, 21}}, {"Label15", {296, 232, 270, 13}},
        {"Label16", {208, 64, 147, 11}}, {"Label17", {224, 32, 16, 29}},  {"Label18", {216, 72, 39, 24}},
        {"Label19", {264, 56, 17, 33}},  {"Label20", {448, 56, 72, 21}},  {"Value_P", {176, 176, 65, 21}},
        {"Value_T", {464, 176, 65, 21}}, {"Value_r", {200, 224, 73, 21}}, {"Value_A", {104, 128, 73, 21}},
        {"Value_b", {232, 128, 73, 21}}, {"Value_c", {368, 128, 73, 21}}, {"Value_n", {504, 128, 73, 21}},
        {"Button1", {256, 288, 105, 33}},
    };
    for (const TControlRow& row : rows) {
        const QWidget* w = form.findChild<QWidget*>(QString::fromUtf8(row.name));
        ASSERT_NE(w, nullptr) << row.name;
        if (qobject_cast<const QLabel*>(w) == nullptr) {
            EXPECT_EQ(w->geometry(), row.geometry) << row.name;
            continue;
        }
        // A label sizes itself to its text, as the layout's labels did:
        // where the face at hand reaches further (a descender below the
        // designed height), it grows by those pixels, and only then.
        // The exponent only moves right, where a wider face needs it to.
        if (std::string_view(row.name) == "Label4") {
            EXPECT_GE(w->x(), row.geometry.x()) << row.name;
            EXPECT_EQ(w->y(), row.geometry.y()) << row.name;
        } else {
            EXPECT_EQ(w->pos(), row.geometry.topLeft()) << row.name;
        }
        EXPECT_GE(w->width(), row.geometry.width()) << row.name;
        EXPECT_GE(w->height(), row.geometry.height()) << row.name;
        EXPECT_LE(w->height(), row.geometry.height() + 3) << row.name;
    }
    // The exponent n stands clear of the ")" before it, in the face at hand.
    const QFontMetricsF denominator(form.Label[2]->font());
    EXPECT_GE(form.Label[4]->x(), form.Label[2]->x() + denominator.horizontalAdvance(form.Label[2]->text()));
    // "LgP": the g keeps its descender.
    const QFontMetricsF metrics(form.Label[1]->font());
    EXPECT_GE(form.Label[1]->height(),
              std::round(form.Label[1]->font().pixelSize() * 0.86) + metrics.tightBoundingRect("g").bottom());

    // Labels are opaque and painted in table order: "=" covers the left bar.
    const QObjectList& siblings = form.Label[1]->parentWidget()->children();
    EXPECT_GT(siblings.indexOf(form.Label[19]), siblings.indexOf(form.Label[16]));
    for (int i = 1; i <= 20; ++i) {
        EXPECT_TRUE(form.Label[i]->autoFillBackground()) << i;
        EXPECT_EQ(form.Label[i]->font().bold(), i != 15) << i;
        EXPECT_EQ(form.Label[i]->palette().color(QPalette::WindowText) == kNavy, i != 15) << i;
    }
    EXPECT_EQ(form.Label[3]->text(), QString(21, '-'));
    EXPECT_EQ(form.Label[5]->font().pixelSize(), 32);
    EXPECT_EQ(form.Label[14]->font().pixelSize(), 20);
    EXPECT_EQ(form.Label[15]->font().pixelSize(), 13);
    EXPECT_EQ(form.Label[10]->text(), "重现期 P=");

    EXPECT_EQ(form.Button1->text(), "生成雨型");
    EXPECT_EQ(form.Button1->toolTip(), "生成标准芝加哥雨型");
    EXPECT_EQ(form.Button1->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500) << "hint after 500 ms";
    EXPECT_EQ(form.Button1->toolTipDuration(), 2500) << "hidden after 2500 ms";
    EXPECT_EQ(form.Button1->font().pixelSize(), 13);
    EXPECT_FALSE(form.Button1->isDefault());
    EXPECT_EQ(form.Value_P->font().pixelSize(), 11);

    ASSERT_NE(form.StatusBar1, nullptr);
    EXPECT_EQ(form.StatusBar1->height(), 19);
    EXPECT_TRUE(QString::fromUtf8(TMainForm::kCredit).endsWith("   "));
    EXPECT_EQ(form.StatusBar1->findChild<QWidget*>(QStringLiteral("Panel0"))->accessibleName(),
              QString::fromUtf8(TMainForm::kCredit));
}

TEST(ParameterWindowLayout, ScrollsWhenSmallerThanItsControls)
{
    TApplicationForms forms;
    MainForm->show();
    auto* area = MainForm->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    MainForm->resize(300, 200);
    QApplication::processEvents();
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(MainForm->Button1->geometry(), QRect(256, 288, 105, 33)) << "controls do not move";
    EXPECT_EQ(MainForm->StatusBar1->geometry().bottom(), 199) << "the status bar stays at the bottom";
}

}  // namespace
}  // namespace chicago
