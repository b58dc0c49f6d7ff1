// Text on the report's pages: wrapped into lines of the width asked for,
// one every line height, every character on exactly one line; and the
// blocks made of it take the pages they should.
#include "report/report_text.h"

#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace chicago {
namespace {

TEST(WrappedText, FillsLinesOfTheWidthOneEveryLineHeight)
{
    const QString text = QStringLiteral("芝加哥雨型设计暴雨 the storm of a city's formula, ").repeated(12);
    const double width = 200, lineHeight = 13;
    const auto layout = WrappedText(text, ReportFont(8.5), width, lineHeight);
    ASSERT_GT(layout->lineCount(), 3);
    int next = 0;
    for (int k = 0; k < layout->lineCount(); ++k) {
        const QTextLine line = layout->lineAt(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(line.y(), k * lineHeight * kUnitsPerPoint);
        EXPECT_EQ(line.width(), width * kUnitsPerPoint);
        EXPECT_LE(line.naturalTextWidth(), width * kUnitsPerPoint);
        EXPECT_EQ(line.textStart(), next);
        next = line.textStart() + line.textLength();
    }
    EXPECT_EQ(next, text.size());
}

TEST(WrappedText, BreaksAWordLongerThanTheLine)
{
    const auto layout = WrappedText(QString(400, QLatin1Char('x')), ReportFont(8.5), 100, 13);
    ASSERT_GT(layout->lineCount(), 1);
    for (int k = 0; k < layout->lineCount(); ++k)
        EXPECT_LE(layout->lineAt(k).naturalTextWidth(), 100 * kUnitsPerPoint) << k;
}

// A paragraph is one block a line. What follows it shows where its lines
// went: a block that fills the next page but for `spare` lines after them.
class Paragraph : public ::testing::Test {
protected:
    // A text of about `lines` lines (some 47 characters each).
    static QString TextOf(int lines)
    {
        return QStringLiteral("芝加哥雨型设计暴雨，时段雨量与公式雨量。").repeated(2 * lines);
    }

    int LinesOf(const QString& text) const
    {
        return WrappedText(text, ReportFont(style.size), TPageGeometry{}.ContentWidth() - style.indent, line)
            ->lineCount();
    }

    // The pages of a page filled but for `room` points, the paragraph, and
    // a block as tall as the next page less `rest` points.
    int Pages(const QString& text, double room, double rest) const
    {
        TReportDocument doc;
        const double height = doc.page().ContentHeight();
        doc.Add(height - room, [](QPainter&, QPointF) {});
        AddParagraph(doc, text, style);
        doc.Add(height - rest, [](QPainter&, QPointF) {});
        return doc.PageCount();
    }

    const TParagraphStyle style{.size = 10};
    const double line = style.size * 1.55;
};

TEST_F(Paragraph, OfAFewLinesGoesToTheNextPageWhole)
{
    const QString text = TextOf(4);
    ASSERT_EQ(LinesOf(text), 4);
    // Room for three and a half lines: the four lines start the next page,
    // where the block after them no longer fits.
    EXPECT_EQ(Pages(text, 3.5 * line, 3 * line), 3);
    EXPECT_EQ(Pages(text, 4.5 * line, 0.5 * line), 2);
}

TEST_F(Paragraph, OfManyLinesBreaksButLeavesNoFirstOrLastLineAlone)
{
    const QString text = TextOf(10);
    const int n = LinesOf(text);
    ASSERT_GT(n, 6);
    ASSERT_LT(n, 40);
    // Room for one and a half lines: the first line does not stay alone.
    EXPECT_EQ(Pages(text, 1.5 * line, (n - 0.5) * line), 3);
    // Room for n - 1.5 lines: the last line does not go alone, the one
    // before it goes with it.
    EXPECT_EQ(Pages(text, (n - 1.5) * line, 1.5 * line), 3);
    // Room for half of it: it breaks there.
    const int half = n / 2;
    EXPECT_EQ(Pages(text, (half + 0.5) * line, (n - half + 0.25) * line), 2);
}

}  // namespace
}  // namespace chicago
