// The result window: its state before a run, its layout, the grid and chart
// settings, and the mouse on the chart.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QScrollBar>
#include <QTest>

#include "ui/application.h"
#include "ui/chart_view.h"
#include "ui/result_form.h"
#include "ui/string_grid.h"

namespace chicago {
namespace {

// Each test here first makes a TApplicationForms, which must stay alive while the global
// ResultForm is in use. Data goes in through the form's own calls (summary text, row count, cells,
// chart points), ShowResultForm puts the window up, and the tests then read back widgets, models
// or grabbed pixels. Tests that send keys or mouse events wait for the window to be active or
// exposed first, since focus and plot geometry mean nothing before that.
TEST(ResultWindow, BeforeAnyRunItIsHiddenWithHeadersOnly)
{
    TApplicationForms forms;
    const TResultForm& form = *ResultForm;
    EXPECT_FALSE(form.isVisible());
    const TGridModel& grid = form.StringGrid1->Model();
    // 100 is the row count before SetGridRowCount has been called: the header in row 0 and the
    // empty rows 1 to 99 checked below.
    EXPECT_EQ(grid.RowCount(), 100);
    EXPECT_EQ(grid.Cell(0, 0), "时间(min)");
    EXPECT_EQ(grid.Cell(1, 0), "降雨强度(mm/min)");
    for (int row = 1; row < 100; ++row) {
        EXPECT_EQ(grid.Cell(0, row), "");
        EXPECT_EQ(grid.Cell(1, row), "");
    }
    EXPECT_TRUE(form.Chart1->Chart()->Points().empty());
    EXPECT_EQ(form.Series1->count(), 0);
}

TEST(ResultWindow, LayoutAndChartSettings)
{
    TApplicationForms forms;
    const TResultForm& form = *ResultForm;
    EXPECT_EQ(form.windowTitle(), "雨型数据");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(form.pos(), QPoint(196, 163));
    // The three rectangles fit together: the chart ends at x = 417 and the grid starts at 432,
    // both end at y = 409, and the label starts at 424. Moving one means checking the others.
    EXPECT_EQ(form.AllValue->geometry(), QRect(40, 424, 481, 25));
    EXPECT_EQ(form.StringGrid1->geometry(), QRect(432, 16, 185, 393));
    EXPECT_EQ(form.Chart1->geometry(), QRect(40, 16, 377, 393));
    EXPECT_EQ(form.AllValue->font().pixelSize(), 16);
    EXPECT_TRUE(form.AllValue->font().bold());
    EXPECT_FALSE(form.AllValue->wordWrap());

    const TStormChart& chart = *form.Chart1->Chart();
    EXPECT_EQ(chart.title(), "芝加哥暴雨曲线");
    EXPECT_EQ(chart.titleBrush().color(), QColor(0, 0, 255));
    EXPECT_FALSE(chart.legend()->isVisible());
    EXPECT_EQ(chart.backgroundBrush().color(), QColor(Qt::white));
    EXPECT_EQ(chart.AxisX()->titleText(), "降雨历时(min)");
    EXPECT_EQ(chart.AxisY()->titleText(), "降雨强度(mm/min)");
    EXPECT_EQ(chart.AxisX()->alignment(), Qt::AlignBottom);
    EXPECT_EQ(chart.AxisY()->alignment(), Qt::AlignLeft);
    // Called without arguments, axes() counts both orientations, so a total of 2 leaves just the
    // bottom and left axes checked above.
    EXPECT_EQ(chart.axes().size(), 2) << "no top or right axis";
    EXPECT_EQ(form.Series1->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(form.Series1->pen().width(), 3);
    EXPECT_FALSE(form.Series1->pointsVisible());
    EXPECT_FALSE(form.Series1->pointLabelsVisible());
}

TEST(ResultWindow, SummaryShowsItsWholeTextOnOneLine)
{
    TApplicationForms forms;
    TResultForm& form = *ResultForm;
    // A summary that just overruns the laid-out width, and a very long one.
    const std::string texts[] = {
        "重现期200000年，降雨历时1000000分钟，累计雨量为8141.7808毫米.",
        "重现期" + std::string(200, '9') + "年，降雨历时120分钟，累计雨量为37.6000毫米.",
    };
    for (const std::string& text : texts) {
        form.SetSummaryText(text);
        form.ShowResultForm();
        // Lets pending layout and resize events run, so the sizes read below are the settled ones.
        // On the second pass the form is already visible and must still follow the new text.
        QApplication::processEvents();
        EXPECT_EQ(form.AllValue->text().toStdString(), text);
        EXPECT_FALSE(form.AllValue->wordWrap());
        EXPECT_EQ(form.AllValue->pos(), QPoint(40, 424));
        EXPECT_EQ(form.AllValue->height(), 25);
        const QFontMetricsF metrics(form.AllValue->font());
        EXPECT_GE(form.AllValue->width(), metrics.horizontalAdvance(form.AllValue->text()));
        // The label may grow for a long text but never shrinks below its laid-out 481 pixels.
        EXPECT_GE(form.AllValue->width(), 481);
        // The canvas reaches as far as the label, so the window scrolls to it.
        EXPECT_GE(form.AllValue->parentWidget()->minimumWidth(), form.AllValue->geometry().right() + 1);
        // The final full stop is painted: ink in the label's last columns.
        const QImage shot = form.AllValue->grab().toImage();
        const QColor face = form.palette().color(QPalette::Window);
        // Index of the last column the text can reach: an advance of 500.3 rounds up to 501
        // columns, so the last is 500. Used as an index into the grabbed image, it relies on a
        // device pixel ratio of 1.
        const int last = static_cast<int>(std::ceil(metrics.horizontalAdvance(form.AllValue->text()))) - 1;
        bool inked = false;
        // Seven columns are searched because the full stop has blank space beside it and need not
        // touch the very last one. One pixel unlike the window colour is enough.
        for (int x = std::max(0, last - 6); x <= last; ++x)
            for (int y = 0; y < shot.height(); ++y)
                inked |= shot.pixelColor(x, y) != face;
        EXPECT_TRUE(inked) << text;
    }
    // A short summary leaves the label as laid out.
    form.SetSummaryText("重现期10年，降雨历时120分钟，累计雨量为126.7397毫米.");
    // The label was stretched by the long text just before, so this also checks that it goes back.
    // No events are processed in between: SetSummaryText has to set the geometry itself.
    EXPECT_EQ(form.AllValue->geometry(), QRect(40, 424, 481, 25));
}

TEST(ResultWindow, ShownWindowGivesTheGridTheFocusAndScrollsItsRows)
{
    TApplicationForms forms;
    TResultForm& form = *ResultForm;
    // 1442 rows are the header and minutes 0 to 1440. Minute k goes into row k + 1, so the last
    // one fills row 1441.
    form.SetGridRowCount(1442);
    for (int k = 0; k <= 1440; ++k)
        form.SetGridCell(1, k + 1, "0.5000");
    form.ShowResultForm();
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.StringGrid1);
    EXPECT_TRUE(form.StringGrid1->verticalScrollBar()->isVisible());
    EXPECT_FALSE(form.StringGrid1->horizontalScrollBar()->isVisible()) << "both columns fit beside the bar";
    // Tab must leave the grid for the next widget in the focus chain, not step to another cell.
    QTest::keyClick(form.StringGrid1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.Chart1);
}

TEST(ResultWindow, TheChartShowsAFocusMarkWhileItHasTheFocus)
{
    TApplicationForms forms;
    TResultForm& form = *ResultForm;
    form.ShowResultForm();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Along the top edge, inside the bevel, the chart is white without the
    // focus and dotted with it.
    const auto inkOnTopEdge = [&] {
        QApplication::processEvents();
        const QImage shot = form.Chart1->viewport()->grab().toImage();
        int ink = 0;
        for (int x = 10; x < shot.width() - 10; ++x)
            ink += shot.pixelColor(x, 1) != QColor(Qt::white);
        return ink;
    };
    ASSERT_EQ(QApplication::focusWidget(), form.StringGrid1);
    EXPECT_EQ(inkOnTopEdge(), 0);
    QTest::keyClick(form.StringGrid1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.Chart1);
    // The chart is 377 pixels wide, so at most 357 columns are counted and a dotted line inks only
    // some of them. The bound of 50 tells a line from a few stray pixels without fixing the dot
    // pattern.
    EXPECT_GT(inkOnTopEdge(), 50);
    // Qt reports Shift+Tab as Key_Backtab, which moves the focus back to the grid and must remove
    // the mark.
    QTest::keyClick(form.Chart1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(inkOnTopEdge(), 0);
}

TEST(ResultWindow, OneRowShowsTheHeaderTextsAsAnOrdinaryRow)
{
    TApplicationForms forms;
    TResultForm& form = *ResultForm;
    // With a single row the header cannot be fixed, as no ordinary row would be left for the
    // current cell.
    form.SetGridRowCount(1);
    form.ShowResultForm();
    const TGridModel& grid = form.StringGrid1->Model();
    EXPECT_EQ(grid.ShownRowCount(), 1);
    EXPECT_EQ(grid.ShownFixedRows(), 0);
    EXPECT_EQ(form.StringGrid1->CurrentRow(), 0) << "row 0 is an ordinary row";
    EXPECT_EQ(grid.Cell(0, 0), "时间(min)");
    EXPECT_EQ(grid.Cell(1, 0), "降雨强度(mm/min)");
}

TEST(ResultWindow, MouseZoomsScrollsAndUndoesTheZoom)
{
    TApplicationForms forms;
    TResultForm& form = *ResultForm;
    // 100001 points over minutes 0 to 100000, with a peak of 1 at minute 40000. They fix the full
    // horizontal range that the zoom checks below are measured against.
    for (int k = 0; k <= 100000; ++k)
        form.AddChartPoint(k, 1.0 / (1 + std::abs(k - 40000)));
    form.ShowResultForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TStormChart& chart = *form.Chart1->Chart();
    QWidget* viewport = form.Chart1->viewport();
    // Read only after the window is exposed, when the chart has its final size. The mouse
    // positions below are taken from it directly as viewport coordinates.
    const QRect plot = chart.plotArea().toRect();

    // A left drag to the right and down zooms into the dragged rectangle, here from the centre of
    // the plot to 30 pixels beyond it.
    QTest::mousePress(viewport, Qt::LeftButton, {}, plot.center());
    QTest::mouseMove(viewport, plot.center() + QPoint(30, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, plot.center() + QPoint(30, 30));
    ASSERT_TRUE(chart.IsZoomed());
    const double zoomedMin = chart.AxisX()->min();
    const double zoomedSpan = chart.AxisX()->max() - zoomedMin;
    // The drag starts in the middle of 0 to 100000, so the new minimum is about 50000. On a plot
    // 300 pixels wide, 30 pixels would span 10000 minutes and one pixel 333, so the tolerances
    // allow for rounding to whole pixels.
    EXPECT_NEAR(zoomedMin, 50000, 2000);
    EXPECT_NEAR(zoomedSpan, 100000.0 * 30 / plot.width(), 500);

    // A right drag scrolls: the curve follows the mouse 40 pixels to the left, the minimum grows
    // and the span stays the same but for floating-point rounding.
    QTest::mousePress(viewport, Qt::RightButton, {}, plot.center());
    QTest::mouseMove(viewport, plot.center() + QPoint(-40, 0));
    QTest::mouseRelease(viewport, Qt::RightButton, {}, plot.center() + QPoint(-40, 0));
    EXPECT_GT(chart.AxisX()->min(), zoomedMin) << "dragging left shows later minutes";
    EXPECT_NEAR(chart.AxisX()->max() - chart.AxisX()->min(), zoomedSpan, 1e-6 * zoomedSpan);

    // A left drag up and to the left undoes the zoom whatever rectangle it covers. The limits must
    // come back exactly, even after the scroll in between.
    QTest::mousePress(viewport, Qt::LeftButton, {}, plot.center());
    QTest::mouseMove(viewport, plot.center() - QPoint(30, 30));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, plot.center() - QPoint(30, 30));
    EXPECT_FALSE(chart.IsZoomed());
    EXPECT_EQ(chart.AxisX()->min(), 0);
    EXPECT_EQ(chart.AxisX()->max(), 100000);
}

}  // namespace
}  // namespace chicago
