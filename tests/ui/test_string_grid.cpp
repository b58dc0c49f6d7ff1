// The result grid: its texts by column and row, the row count rules, and
// what the view shows of them.

#include <string>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>

#include "ui/string_grid.h"

namespace chicago {
namespace {

TEST(CompactTexts, ShortAndLongTextsAndTheirReplacements)
{
    TCompactTexts texts;
    const std::string fifteen(15, 'x');
    const std::string sixteen(16, 'y');
    texts.Set(3, fifteen);
    texts.Set(5, sixteen);
    texts.Set(0, "降雨强度(mm/min)");  // 22 bytes of UTF-8
    EXPECT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts.Get(3), fifteen);
    EXPECT_EQ(texts.Get(5), sixteen);
    EXPECT_EQ(texts.Get(0), "降雨强度(mm/min)");
    EXPECT_EQ(texts.Get(1), "");
    EXPECT_EQ(texts.Get(99), "");

    texts.Set(5, "short");
    texts.Set(3, std::string(300, 'z'));
    texts.Set(0, "");
    EXPECT_EQ(texts.Get(5), "short");
    EXPECT_EQ(texts.Get(3), std::string(300, 'z'));
    EXPECT_EQ(texts.Get(0), "");
}

TEST(GridModel, RowCountRules)
{
    struct Case {
        std::int32_t count;
        std::int32_t rows;
        int fixedRows;
    };
    for (const Case c : {Case{100, 100, 1}, Case{2, 2, 1}, Case{1, 1, 0}, Case{0, 1, 0}, Case{-3, 1, 0},
                         Case{1000002, 1000002, 1}}) {
        TGridModel grid;
        grid.SetRowCount(c.count);
        grid.Publish();
        EXPECT_EQ(grid.RowCount(), c.rows) << c.count;
        EXPECT_EQ(grid.FixedRows(), c.fixedRows) << c.count;
        EXPECT_EQ(grid.rowCount(), c.rows - c.fixedRows) << c.count;
        EXPECT_EQ(grid.columnCount(), 1);
    }
}

TEST(GridModel, ViewSeesCellsThroughHeadersAndOneColumn)
{
    TGridModel grid;
    grid.SetCell(0, 0, "时间(min)");
    grid.SetCell(1, 0, "降雨强度(mm/min)");
    grid.SetRowCount(4);
    for (int k = 0; k < 3; ++k) {
        grid.SetCell(0, k + 1, "        " + std::to_string(k));
        grid.SetCell(1, k + 1, std::to_string(k) + ".5000");
    }
    EXPECT_EQ(grid.rowCount(), 99) << "the view sees changes only once they are published";
    grid.Publish();
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "降雨强度(mm/min)");
    EXPECT_EQ(grid.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), "        2");
    EXPECT_EQ(grid.data(grid.index(2, 0), Qt::DisplayRole).toString(), "2.5000");
    EXPECT_FALSE(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.flags(grid.index(0, 0)) & Qt::ItemIsSelectable);

    // Rows cut off keep their texts; one row left is an ordinary row that
    // shows the header texts.
    grid.SetRowCount(1);
    grid.Publish();
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "时间(min)");
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::DisplayRole).toString(), "降雨强度(mm/min)");
    grid.SetRowCount(4);
    grid.Publish();
    EXPECT_EQ(grid.data(grid.index(2, 0), Qt::DisplayRole).toString(), "2.5000");
}

TEST(GridModel, PublishesByItselfWhenTheEventLoopTurns)
{
    TGridModel grid;
    grid.SetRowCount(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.rowCount(), 2);
}

TEST(StringGrid, FixedGeometryOfCellsAndHeaders)
{
    TStringGrid grid;
    grid.resize(185, 393);
    grid.Model().SetRowCount(1000002);
    grid.Model().Publish();
    // Each section holds the cell and the grid line after it.
    EXPECT_EQ(grid.verticalHeader()->width(), 64 + 1);
    EXPECT_EQ(grid.columnWidth(0), 99 + 1);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 24 + 1);
    EXPECT_EQ(grid.rowHeight(999999), 24 + 1);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());

    grid.Model().SetRowCount(1);
    grid.Model().Publish();
    EXPECT_TRUE(grid.horizontalHeader()->isHidden()) << "one row: no fixed row";
}

TEST(StringGrid, BeyondTheLastCellItShowsTheWindowColour)
{
    TStringGrid grid;
    grid.resize(185, 393);
    grid.Model().SetRowCount(12);  // a header and eleven minutes: no scroll bar
    grid.Model().Publish();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage shot = grid.grab().toImage();
    const QColor window = grid.palette().color(QPalette::Base);
    const QColor face = grid.palette().color(QPalette::Button);
    // Inside the frame: the fixed column is 65 pixels with its grid line,
    // the second column 100, every row 25.
    const int frame = grid.frameWidth();
    struct Spot {
        const char* where;
        QPoint at;
        QColor colour;
    };
    const Spot spots[] = {
        {"a fixed cell of the header row", {frame + 90, frame + 12}, face},
        {"a fixed cell of the minute column", {frame + 30, frame + 25 * 5 + 20}, face},
        {"right of the header row", {frame + 65 + 100 + 8, frame + 12}, window},
        {"below the last minute", {frame + 30, frame + 25 * 12 + 30}, window},
        {"below the last intensity", {frame + 120, frame + 25 * 12 + 30}, window},
    };
    for (const Spot& spot : spots)
        EXPECT_EQ(shot.pixelColor(spot.at).name(), spot.colour.name()) << spot.where;
}

}  // namespace
}  // namespace chicago
