// The chart's picture files, as both front ends save them: text and lines in
// proportion to the size, blocks as levels from zero, long block storms
// thinned to what the pixels show.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>

#include "chart/chart_pictures.h"

namespace chicago {
namespace {

// The picture file of the intensities as the command line's picture writer
// hands them over: element k at minute k, or with a step above 0 the block
// of step minutes from minute k·step.
QByteArray Picture(TPictureFormat format, const std::vector<double>& intensities, int width, int height, int step = 0)
{
    const double spacing = step > 0 ? step : 1;
    std::vector<QPointF> points;
    for (std::size_t k = 0; k < intensities.size(); ++k)
        points.emplace_back(static_cast<double>(k) * spacing, intensities[k]);
    TChartBlocks blocks;
    if (step > 0)
        blocks.step = step;
    return StormChartFile(format, points, QSize(width, height), blocks);
}

QImage Png(const QByteArray& bytes) { return QImage::fromData(bytes, "PNG"); }

bool IsRed(const QColor& p) { return p.red() > 200 && p.green() < 60 && p.blue() < 60; }
bool IsDark(const QColor& p) { return p.red() < 80 && p.green() < 80; }

TEST(ChartPictures, TextAndLinesGrowWithThePicture)
{
    const std::vector<double> storm{0.5, 0.8, 1.5, 3.8, 2.0, 1.0, 0.7, 0.5};
    const auto count = [](const QImage& image, bool (*kind)(const QColor&)) {
        long long n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += kind(image.pixelColor(x, y));
        return n;
    };
    const QImage small = Png(Picture(TPictureFormat::Png, storm, 800, 600));
    const QImage large = Png(Picture(TPictureFormat::Png, storm, 4000, 3000));
    // Five times the size each way: 25 times the ink where text and lines
    // grow with it, 5 times where they stay as they were.
    EXPECT_GT(count(large, IsRed), 15 * count(small, IsRed));
    EXPECT_GT(count(large, IsDark), 15 * count(small, IsDark));
}

// Two blocks of ten minutes, 1 and 2 mm/min: the first held flat at half
// the second's height over an axis from 0, a riser between them.
TEST(ChartPictures, TwoBlocksDrawAsTwoLevelsFromZero)
{
    const QImage image = Png(Picture(TPictureFormat::Png, {1.0, 2.0}, 400, 300, 10));
    ASSERT_EQ(image.size(), QSize(400, 300));

    // The x axis: the row with the most dark pixels.
    int axisRow = 0, best = -1;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += IsDark(image.pixelColor(x, y));
        if (dark > best) {
            best = dark;
            axisRow = y;
        }
    }
    // The middle of the red in a column, and the columns holding red.
    const auto redMiddle = [&](int x) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            if (IsRed(image.pixelColor(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return first < 0 ? -1.0 : (first + last) / 2.0;
    };
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (redMiddle(x) >= 0) {
            if (left < 0)
                left = x;
            right = x;
        }
    ASSERT_GT(right - left, 200);
    const auto at = [&](double share) { return left + static_cast<int>(share * (right - left)); };

    const double first = axisRow - redMiddle(at(0.25));
    const double second = axisRow - redMiddle(at(0.75));
    ASSERT_GT(first, 20) << "the first block stands above the axis";
    EXPECT_NEAR(second, 2 * first, 4) << "heights measured from 0";
    for (double share : {0.1, 0.4})
        EXPECT_NEAR(redMiddle(at(share)), redMiddle(at(0.25)), 1.5) << "held flat";
    for (double share : {0.6, 0.9})
        EXPECT_NEAR(redMiddle(at(share)), redMiddle(at(0.75)), 1.5) << "held flat";
    // The riser at the block edge joins the two levels: red between them
    // (a line that falls between two pixel columns is drawn in both, half
    // as strong).
    const auto reddish = [](const QColor& p) { return p.red() - std::max(p.green(), p.blue()) > 60; };
    for (int y = axisRow - static_cast<int>(second) + 3; y < axisRow - static_cast<int>(first) - 3; ++y) {
        bool joined = false;
        for (int x = at(0.5) - 3; x <= at(0.5) + 3; ++x)
            joined = joined || reddish(image.pixelColor(x, y));
        EXPECT_TRUE(joined) << "no riser at row " << y;
        // Left of the edge, above the lower block, nothing is drawn.
        EXPECT_FALSE(reddish(image.pixelColor(at(0.4), y))) << "row " << y;
    }
    // Under the first block: white, a stepped line and no fill.
    const QColor under = image.pixelColor(at(0.25), axisRow - static_cast<int>(first / 2));
    EXPECT_EQ(under, QColor(Qt::white)) << under.name().toStdString();
}

TEST(ChartPictures, ManyBlocksDrawInEveryKind)
{
    // Five-minute blocks over a year: more blocks than pixel columns.
    std::vector<double> blocks(105120);
    for (std::size_t k = 0; k < blocks.size(); ++k)
        blocks[k] = 1.0 / (1.0 + std::abs(static_cast<double>(k) - 40000.0));
    const QImage image = Png(Picture(TPictureFormat::Png, blocks, 640, 480, 5));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += IsRed(image.pixelColor(x, y));
    EXPECT_GT(red, 300);
    EXPECT_LT(Picture(TPictureFormat::Svg, blocks, 640, 480, 5).size(), 2000000) << "thinned to what the pixels show";
    EXPECT_TRUE(Picture(TPictureFormat::Pdf, blocks, 640, 480, 5).startsWith("%PDF-"));
}

}  // namespace
}  // namespace chicago
