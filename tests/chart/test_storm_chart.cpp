// The storm chart: the points it keeps, the points it draws, zooming and
// the pictures it saves.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>

#include "chart/chart_pictures.h"
#include "chart/storm_chart.h"

namespace chicago {
namespace {

std::vector<QPointF> Storm(int count)
{
    // A sharp peak at a third of the way, like a Chicago storm.
    std::vector<QPointF> points;
    points.reserve(count);
    const int peak = count / 3;
    for (int k = 0; k < count; ++k)
        points.emplace_back(k, 1.0 / (1.0 + std::abs(k - peak)));
    return points;
}

TEST(StormChart, KeepsPointsInXOrder)
{
    TStormChart chart;
    for (auto [x, y] : {std::pair{0.0, 1.0}, {2.0, 2.0}, {1.0, 3.0}, {2.0, 4.0}, {-1.0, 5.0}, {2.0, 6.0}})
        chart.AddPoint(x, y);
    // A smaller X goes right after the last point whose X is not greater.
    const std::vector<QPointF> expected = {{-1, 5}, {0, 1}, {1, 3}, {2, 2}, {2, 4}, {2, 6}};
    EXPECT_EQ(chart.Points(), expected);
}

TEST(StormChart, RefreshScalesAxesToThePointsAndDrawsThemAll)
{
    TStormChart chart;
    chart.resize(377, 393);
    for (const QPointF& p : Storm(11))
        chart.AddPoint(p.x(), p.y());
    EXPECT_EQ(chart.Series()->count(), 0) << "points show only after Refresh";
    chart.Refresh();
    EXPECT_EQ(chart.Series()->count(), 11);
    EXPECT_EQ(chart.AxisX()->min(), 0);
    EXPECT_EQ(chart.AxisX()->max(), 10);
    EXPECT_EQ(chart.AxisY()->max(), 1.0);
    EXPECT_FALSE(chart.IsZoomed());

    chart.ClearPoints();
    chart.Refresh();
    EXPECT_EQ(chart.Series()->count(), 0);
}

TEST(StormChart, SinglePointGetsAVisibleScale)
{
    TStormChart chart;
    chart.SetPoints({{0, 3.7872}});
    EXPECT_LT(chart.AxisX()->min(), 0);
    EXPECT_GT(chart.AxisX()->max(), 0);
    EXPECT_LT(chart.AxisY()->min(), 3.7872);
    EXPECT_GT(chart.AxisY()->max(), 3.7872);
}

TEST(StormChart, AxisLabelsAcrossKeepApartAndInsideTheChart)
{
    for (const int minutes : {10, 1440, 100000, 1000000, 9999999}) {
        QGraphicsScene scene;
        auto* chart = new TStormChart;
        scene.addItem(chart);
        chart->resize(377 - 2, 393 - 2);
        chart->SetPoints(Storm(minutes + 1));
        chart->layout()->activate();
        chart->Refresh();  // once more with the plot area that the margins leave
        const QValueAxis& x = *chart->AxisX();
        const double step = x.tickInterval();
        ASSERT_GT(step, 0) << minutes;
        const int labels = static_cast<int>(std::floor((x.max() - x.min()) / step + 1e-9)) + 1;
        const qreal width = QFontMetricsF(x.labelsFont()).horizontalAdvance(QString::number(x.max(), 'f', 0));
        const QRectF plot = chart->plotArea();
        EXPECT_LE((labels - 1) * (width + 8), plot.width()) << minutes << ": labels too close";
        EXPECT_GE(labels, minutes <= 1000000 ? 3 : 2) << minutes;
        EXPECT_LE(plot.right() + width / 2, chart->size().width()) << minutes << ": the last label is cut off";
    }
}

TEST(PointsForDisplay, FewPointsAreDrawnAsTheyAre)
{
    const std::vector<QPointF> points = Storm(100);
    EXPECT_EQ(PointsForDisplay(points, 0, 99, 300), points);
    // A window keeps one neighbour outside each end so the line reaches the edges.
    const std::vector<QPointF> window = PointsForDisplay(points, 10.5, 20.5, 300);
    ASSERT_EQ(window.size(), 12u);
    EXPECT_EQ(window.front().x(), 10);
    EXPECT_EQ(window.back().x(), 21);
    EXPECT_TRUE(PointsForDisplay({}, 0, 1, 300).empty());
    EXPECT_TRUE(PointsForDisplay(points, 200, 300, 300).size() <= 1u);
}

TEST(PointsForDisplay, AMillionPointsKeepTheirEnvelope)
{
    const std::vector<QPointF> points = Storm(1000001);
    const int columns = 320;
    const std::vector<QPointF> shown = PointsForDisplay(points, 0, 1000000, columns);
    EXPECT_LE(shown.size(), 4u * columns + 2);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    EXPECT_EQ(shown.front(), points.front());
    EXPECT_EQ(shown.back(), points.back());
    // The peak survives, whichever column it falls in.
    EXPECT_NE(std::find(shown.begin(), shown.end(), points[1000001 / 3]), shown.end());
}

// A sawtooth whose tooth is a pixel column wide and whose drop falls in the
// middle of each column: each column's first, highest, lowest and last
// points are four different points, and the dip is neither end.
TEST(PointsForDisplay, EachColumnKeepsItsLowestAndHighestPoint)
{
    const int columns = 50, perColumn = 8, half = perColumn / 2;
    std::vector<QPointF> points;
    for (int k = 0; k < columns * perColumn; ++k)
        points.emplace_back(k, (k + half) % perColumn);
    // As (x, y) pairs, which a failure prints readably.
    std::vector<std::pair<double, double>> expected, shown;
    for (int column = 0; column < columns; ++column)
        for (int offset : {0, half - 1, half, perColumn - 1}) {  // first, highest, lowest, last
            const QPointF& p = points[column * perColumn + offset];
            expected.emplace_back(p.x(), p.y());
        }
    for (const QPointF& p : PointsForDisplay(points, 0, columns * perColumn, columns))
        shown.emplace_back(p.x(), p.y());
    EXPECT_EQ(shown, expected);
}

TEST(StormChart, ZoomScrollAndBack)
{
    QGraphicsScene scene;
    auto* chart = new TStormChart;
    scene.addItem(chart);
    chart->resize(377, 393);
    chart->SetPoints(Storm(1000001));
    const int all = chart->Series()->count();
    EXPECT_LE(all, 4 * 400 + 2);

    const QRectF plot = chart->plotArea();
    ASSERT_GT(plot.width(), 100);
    chart->ZoomToArea(QRectF(plot.left() + plot.width() / 4, plot.top(), plot.width() / 100, plot.height()));
    EXPECT_TRUE(chart->IsZoomed());
    EXPECT_NEAR(chart->AxisX()->max() - chart->AxisX()->min(), 10000, 200);
    chart->ZoomToArea(QRectF(plot.left(), plot.top(), plot.width() / 10, plot.height()));
    const double span = chart->AxisX()->max() - chart->AxisX()->min();
    EXPECT_NEAR(span, 1000, 50);
    // Zoomed in this far, every point in view is drawn.
    EXPECT_GE(chart->Series()->count(), static_cast<int>(span) - 2);

    const double before = chart->AxisX()->min();
    chart->ScrollByPixels(QPointF(plot.width() / 2, 0));
    EXPECT_NEAR(chart->AxisX()->min(), before - span / 2, 1e-6 * span);

    chart->ResetZoom();
    EXPECT_FALSE(chart->IsZoomed());
    EXPECT_EQ(chart->AxisX()->min(), 0);
    EXPECT_EQ(chart->AxisX()->max(), 1000000);
}

int RedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    return red;
}

TEST(StormChartPicture, RendersTheLineWithoutAWindow)
{
    const QImage image = RenderStormChart(Storm(121), QSize(640, 400));
    ASSERT_EQ(image.size(), QSize(640, 400));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_GT(RedPixels(image), 500);
    EXPECT_EQ(RedPixels(RenderStormChart({}, QSize(640, 400))), 0);
}

TEST(StormChartPicture, SvgDocumentOfTheSetSize)
{
    const QByteArray text = StormChartSvg(Storm(61), QSize(320, 240));
    EXPECT_TRUE(text.startsWith("<?xml")) << text.left(40).toStdString();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("width=\"320"));
    EXPECT_TRUE(text.contains("height=\"240"));
    EXPECT_TRUE(text.contains("#ff0000"));
    // Every text falls back on the generic sans-serif family, never on a
    // viewer's default serif face.
    const QString svg = QString::fromUtf8(text);
    static const QRegularExpression family(QStringLiteral("font-family=\"([^\"]*)\""));
    int families = 0;
    for (QRegularExpressionMatchIterator it = family.globalMatch(svg); it.hasNext(); ++families) {
        const QString value = it.next().captured(1);
        EXPECT_TRUE(value == "sans-serif" || value.endsWith(", sans-serif")) << value.toStdString();
    }
    EXPECT_GT(families, 0);
}

}  // namespace
}  // namespace chicago
