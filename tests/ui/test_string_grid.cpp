// The result grid: its texts by column and row, the row count rules, and
// what the control shows of them.

#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include "chart/fonts.h"
#include "ui/string_grid.h"

namespace chicago {
namespace {

// Exercises the result grid in layers: the text store, the model with its row counts, the control
// on screen, and the font of the minute column. Texts set in the model can be read back at once,
// while row counts reach the control only through Publish or the next turn of the event loop. The
// on-screen tests share a fixture whose Show fills the model, publishes it and waits for an active
// window, so it must run before keys, clicks or grabs. Pixel positions there rest on a pitch of 25
// per row, 24 for the cell and 1 for its line.
TEST(CompactTexts, ShortAndLongTextsAndTheirReplacements)
{
    TCompactTexts texts;
    // Two neighbouring lengths, counted in bytes, so that a slip of one in telling short texts
    // from long ones shows up.
    const std::string fifteen(15, 'x');
    const std::string sixteen(16, 'y');
    texts.Set(3, fifteen);
    texts.Set(5, sixteen);
    texts.Set(0, "降雨强度(mm/min)");  // 22 bytes of UTF-8
    // The size is the highest index set plus one, here 5 + 1, although only three texts were
    // stored. Setting index 0 last does not lower it.
    EXPECT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts.Get(3), fifteen);
    EXPECT_EQ(texts.Get(5), sixteen);
    EXPECT_EQ(texts.Get(0), "降雨强度(mm/min)");
    EXPECT_EQ(texts.Get(1), "");
    // Reading past the end gives an empty text and is no error.
    EXPECT_EQ(texts.Get(99), "");

    // Each slot changes its kind: long to short, short to long, and long to empty. Nothing of the
    // former text may remain.
    texts.Set(5, "short");
    texts.Set(3, std::string(300, 'z'));
    texts.Set(0, "");
    EXPECT_EQ(texts.Get(5), "short");
    EXPECT_EQ(texts.Get(3), std::string(300, 'z'));
    EXPECT_EQ(texts.Get(0), "");
}

TEST(CompactTexts, FarIndexesAndBlockEdges)
{
    TCompactTexts texts;
    // One text at a far index makes the size 300000002, while everything between stays unset and
    // must read as empty.
    const std::size_t far = 300000001;
    texts.Set(far, "        300000000");  // 17 bytes: kept aside
    // These indexes lie on both sides of 4096 and just below 8192, where a wrong block or offset
    // would mix up neighbours. 8192 itself is left unset and checked below.
    for (const std::size_t i : {std::size_t{4095}, std::size_t{4096}, std::size_t{8191}})
        texts.Set(i, std::to_string(i));
    EXPECT_EQ(texts.size(), far + 1);
    EXPECT_EQ(texts.Get(far), "        300000000");
    EXPECT_EQ(texts.Get(far - 1), "");
    EXPECT_EQ(texts.Get(4095), "4095");
    EXPECT_EQ(texts.Get(4096), "4096");
    EXPECT_EQ(texts.Get(8191), "8191");
    EXPECT_EQ(texts.Get(8192), "");
    EXPECT_EQ(texts.Get(200000000), "") << "a block never set reads empty";
}

TEST(GridModel, RowCountRules)
{
    struct Case {
        std::int32_t count;
        std::int32_t rows;
        int fixedRows;
    };
    // Counts below 1 become 1, so -3 gives one row. One row has no fixed row, two or more have
    // one. The largest 32-bit value must pass unchanged, which rules out adding to a count in 32
    // bits on the way.
    for (const Case c : {Case{100, 100, 1}, Case{2, 2, 1}, Case{1, 1, 0}, Case{0, 1, 0}, Case{-3, 1, 0},
                         Case{1000002, 1000002, 1}, Case{2147483647, 2147483647, 1}}) {
        TGridModel grid;
        grid.SetRowCount(c.count);
        grid.Publish();
        EXPECT_EQ(grid.RowCount(), c.rows) << c.count;
        EXPECT_EQ(grid.FixedRows(), c.fixedRows) << c.count;
        EXPECT_EQ(grid.ShownRowCount(), c.rows) << c.count;
        EXPECT_EQ(grid.ShownFixedRows(), c.fixedRows) << c.count;
    }
}

TEST(GridModel, RowsCutOffKeepTheirTextsAndTheControlSeesCountsOncePublished)
{
    TGridModel grid;
    grid.SetCell(0, 0, "时间(min)");
    grid.SetCell(1, 0, "降雨强度(mm/min)");
    grid.SetRowCount(4);
    for (int k = 0; k < 3; ++k) {
        grid.SetCell(0, k + 1, "        " + std::to_string(k));
        grid.SetCell(1, k + 1, std::to_string(k) + ".5000");
    }
    EXPECT_EQ(grid.ShownRowCount(), 100) << "the control sees the count only once it is published";
    grid.Publish();
    EXPECT_EQ(grid.ShownRowCount(), 4);

    // Shrinking the count hides rows 1 to 3 but does not erase them: row 3 still reads back, and
    // growing to 4 again brings the same texts into view.
    grid.SetRowCount(1);
    EXPECT_EQ(grid.Cell(1, 3), "2.5000");
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.ShownRowCount(), 1) << "published by itself when the event loop turns";
    grid.SetRowCount(4);
    grid.Publish();
    EXPECT_EQ(grid.Cell(0, 3), "        2");
    EXPECT_EQ(grid.Cell(1, 3), "2.5000");
    // A column or row outside the grid reads as an empty text, including a negative row.
    EXPECT_EQ(grid.Cell(2, 3), "") << "no third column";
    EXPECT_EQ(grid.Cell(1, -1), "");
}

TEST(GridModel, MinuteLabelsAndOtherTextsInTheFixedColumnReadBackAsSet)
{
    // A minute label is eight spaces and the row number less one, without leading zeros. The texts
    // below are such labels and near misses: row 3 holds 7 where its label would be 2, row 4 has a
    // leading zero, row 5 one space too few, row 6 a trailing space, and row 8 spaces alone.
    // Treating a near miss as a label would read back a different text.
    TGridModel grid;
    // Row k + 1 holds minute k's label; anything else is kept as it is.
    const std::pair<std::int32_t, std::string> cells[] = {
        {1, "        0"},         {2, "        1"},  {3, "        7"},  {4, "        03"},
        {5, "       4"},          {6, "        5 "}, {7, "        x"},  {8, "        "},
        {2147483647, "        2147483646"}, {1000001, "        1000000"}, {9, "时间(min)"},
    };
    // All texts are written before any is read, so one that disturbs another row is caught.
    for (const auto& [row, text] : cells)
        grid.SetCell(0, row, text);
    for (const auto& [row, text] : cells)
        EXPECT_EQ(grid.Cell(0, row), text) << row;
    // Replaced either way.
    grid.SetCell(0, 1, "other");
    // Row 1 goes from label to other text and back, row 3 from other text to its own label. The
    // latest text must win in either direction.
    grid.SetCell(0, 3, "        2");
    EXPECT_EQ(grid.Cell(0, 1), "other");
    EXPECT_EQ(grid.Cell(0, 3), "        2");
    grid.SetCell(0, 1, "        0");
    EXPECT_EQ(grid.Cell(0, 1), "        0");
    EXPECT_EQ(grid.Cell(0, 10), "") << "never set";
    EXPECT_EQ(grid.Cell(1, 1), "") << "the other column is apart";
}

// A grid of the result window's size with `rows` rows, shown.
class GridOnScreen : public testing::Test {
protected:
    // Sets only the two header texts, so the other cells are empty unless a test fills them. The
    // count is published before the window is shown, and the focus is set once the window is
    // active so that keys arrive. A failed ASSERT here returns from Show alone, not from the
    // calling test.
    void Show(std::int32_t rows)
    {
        grid_.resize(185, 393);
        grid_.Model().SetCell(0, 0, "时间(min)");
        grid_.Model().SetCell(1, 0, "降雨强度(mm/min)");
        grid_.Model().SetRowCount(rows);
        grid_.Model().Publish();
        grid_.show();
        grid_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid_));
        grid_.setFocus();
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&grid_, key, modifiers);
    }
    // Grabs the viewport, so positions count from the top left cell, without the frame or scroll
    // bars.
    QImage Shot() { return grid_.viewport()->grab().toImage(); }

    TStringGrid grid_;
};

TEST_F(GridOnScreen, CellsAndGridLinesStandWhereTheLayoutPutsThem)
{
    // Twelve rows of 25 pixels take 300 of the 393, so everything fits.
    Show(12);  // a header and eleven minutes: no scroll bar
    const QImage shot = Shot();
    const QColor window = grid_.palette().color(QPalette::Base);
    const QColor face = grid_.palette().color(QPalette::Button);
    EXPECT_FALSE(grid_.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid_.horizontalScrollBar()->isVisible());
    // The fixed column is 64 pixels and its grid line, the second column
    // 99, every row 24: the lines fall on x = 64 and 164, y = 24, 49, ...
    struct Spot {
        const char* where;
        QPoint at;
        QColor colour;
    };
    // The style hint is an int that carries the bits of a QRgb, hence the cast before it becomes a
    // colour.
    const QColor line = QColor(static_cast<QRgb>(grid_.style()->styleHint(QStyle::SH_Table_GridLineColor)));
    // Row r begins at y = 25 * r and minute m stands in row m + 1, so minute 5 is at 25 * 6.
    // Column 1 begins at x = 65, after the 64 pixels of column 0 and its line. The last row ends
    // at y = 299, so 25 * 12 + 30 = 330 is clear below it.
    const Spot spots[] = {
        {"a fixed cell of the header row", {90, 12}, face},
        {"a fixed cell of the minute column", {30, 25 * 5 + 20}, face},
        {"a cell of minute 5", {150, 25 * 6 + 20}, window},
        {"the line under the header row", {150, 24}, line},
        {"the line right of column 1", {164, 25 * 6 + 12}, line},
        {"the line under minute 0", {150, 49}, line},
        {"right of the header row", {65 + 100 + 8, 12}, window},
        {"below the last minute", {30, 25 * 12 + 30}, window},
        {"below the last intensity", {120, 25 * 12 + 30}, window},
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(shot.pixelColor(spot.at).name(), spot.colour.name()) << spot.where;
}

TEST_F(GridOnScreen, OneRowIsAnOrdinaryRowUnderNoFixedRow)
{
    Show(1);
    const QImage shot = Shot();
    EXPECT_NE(shot.pixelColor(90, 12), grid_.palette().color(QPalette::Button)) << "row 0 is no header now";
    EXPECT_EQ(shot.pixelColor(30, 12), grid_.palette().color(QPalette::Button)) << "column 0 stays fixed";
    EXPECT_EQ(grid_.CurrentRow(), 0);
}

TEST_F(GridOnScreen, KeysMoveTheCurrentCellAndScrollWholeRows)
{
    Show(1442);  // minutes 0 to 1440
    const int visible = grid_.VisibleRows();
    // 393 less 4 and less 25 for the header leaves 364, which is 14 whole rows with 14 pixels
    // over. The part row at the bottom does not count as visible.
    ASSERT_EQ(visible, (393 - 4 - 25) / 25) << "whole rows below the header";
    EXPECT_TRUE(grid_.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid_.horizontalScrollBar()->isVisible()) << "both columns fit beside the bar";
    EXPECT_EQ(grid_.CurrentRow(), 1);

    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid_.CurrentRow(), 1441);
    // The last row shows whole at the bottom, and the row under the header
    // is whole too: the top row is the one that puts the last in view.
    EXPECT_EQ(grid_.TopRow(), 1441 - visible + 1);
    EXPECT_EQ(grid_.verticalScrollBar()->value(), grid_.verticalScrollBar()->maximum());

    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid_.CurrentRow(), 1);
    EXPECT_EQ(grid_.TopRow(), 1);
    Key(Qt::Key_PageDown);
    // A page is the 14 visible rows, so the current row goes from 1 to 15. Rows 1 to 14 were in
    // view, so scrolling by one row is enough.
    EXPECT_EQ(grid_.CurrentRow(), 1 + visible);
    EXPECT_EQ(grid_.TopRow(), 2) << "the current row just comes into view";
    // Up goes from row 15 to 14 and leaves the anchor there. The two moves with Shift then take
    // only the current row on, to 16.
    Key(Qt::Key_Up);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid_.AnchorRow(), visible);
    EXPECT_EQ(grid_.CurrentRow(), visible + 2);
    Key(Qt::Key_Up);
    EXPECT_EQ(grid_.AnchorRow(), grid_.CurrentRow()) << "a move without Shift ends the range";
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_PageUp);
    // Two pages of 14 reach past the top from here, so the current row has to stop at 1.
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid_.CurrentRow(), 1) << "never onto the header row";
}

TEST_F(GridOnScreen, MouseSelectsCellsButNotTheFixedOnes)
{
    Show(1442);
    QWidget* viewport = grid_.viewport();
    // The view is not scrolled, so row r is still at y = 25 * r: y = 85 falls in row 3, and x =
    // 120 in column 1.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(120, 25 * 3 + 10));
    EXPECT_EQ(grid_.CurrentRow(), 3);
    // The press sets the anchor at row 2 and the drag moves only the current row, just as Shift
    // with the arrow keys does.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(120, 25 * 2 + 10));
    QTest::mouseMove(viewport, QPoint(120, 25 * 6 + 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(120, 25 * 6 + 10));
    EXPECT_EQ(grid_.AnchorRow(), 2);
    EXPECT_EQ(grid_.CurrentRow(), 6);
    // One spot in the fixed column beside row 8 and one in the header row. A click that was
    // wrongly taken would move the current row to 8 or 0.
    for (const QPoint fixed : {QPoint(30, 25 * 8 + 10), QPoint(120, 10)}) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, fixed);
        EXPECT_EQ(grid_.CurrentRow(), 6) << fixed.x() << "," << fixed.y();
    }
}

TEST_F(GridOnScreen, TheLargestRowCountIsShownAndScrolledWithoutCostPerRow)
{
    // Every row costing even a byte would take gigabytes here.
    Show(2147483647);
    // Rows count from 0, so the last index is one less than the row count, and its minute one less
    // again.
    grid_.Model().SetCell(0, 2147483646, "        2147483645");
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid_.CurrentRow(), 2147483646);
    EXPECT_EQ(grid_.TopRow(), 2147483646 - grid_.VisibleRows() + 1);
    // At 25 pixels a row, the position of the last row from the top of the grid would not fit in
    // 32 bits, so painting has to work from the top row in view.
    const QImage shot = Shot();
    EXPECT_FALSE(shot.isNull());
    Key(Qt::Key_Down);
    EXPECT_EQ(grid_.CurrentRow(), 2147483646) << "no row past the last";
    // A page of 14 added to row 2147483646 would overflow 32 bits, so the step must be limited
    // without forming that sum in an int.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid_.CurrentRow(), 2147483646);
}

TEST(StringGridFont, SevenDigitMinuteLabelsFitTheFixedColumn)
{
    // Eight spaces as in the minute labels, then seven of the digit 8, a stand for any label up to
    // 9999999.
    const QString widest = QStringLiteral("        8888888");
    const qreal room = TStringGrid::kColumnWidths[0] - TStringGrid::kTextInset;
    for (const int pixels : {11, 16}) {
        // The pixel size must come back unchanged, so the label has to be fitted by narrowing the
        // letters, not by a smaller font.
        const QFont font = TStringGrid::FitMinuteColumn(SansFont(pixels));
        EXPECT_EQ(font.pixelSize(), pixels) << "the height stays";
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(widest), room) << pixels;
    }
    // A face that fits already is left as it is.
    const QFont small = TStringGrid::FitMinuteColumn(SansFont(5));
    EXPECT_EQ(small.stretch(), SansFont(5).stretch());
}

}  // namespace
}  // namespace chicago
