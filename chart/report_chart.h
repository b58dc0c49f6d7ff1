// The storm chart as the saved pictures draw it, for reports: the same
// title, axes and red line as the window's chart, with tidy ticks, an
// intensity axis from 0, and text and lines in proportion to the picture.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QString>

#include "platform/messages.h"

class QPainter;

namespace chicago {

// What the values of a picture are: with step 0, point values (a line
// through them); with a step above 0, blocks of that many minutes, the value
// of point k held from k·step to (k + 1)·step, drawn as a stepped line.
// `language` is that of the picture's texts (its title and axes).
struct TChartBlocks {
    double step = 0;
    std::string title;  // UTF-8; empty for the chart's own title in `language`
    TLanguage language = TLanguage::Chinese;
};

// The storm chart's title and axis titles in a language.
struct TStormChartTexts {
    QString title;
    QString xTitle;
    QString yTitle;
};
TStormChartTexts StormChartTexts(TLanguage language);

// The scale of text and lines for a picture of that size: 1 at 800 x 600,
// in proportion to the smaller side's share.
double ReportScale(const QRectF& target);

// Draws the chart of `points` (ascending X: minutes, Y: intensity in mm/min)
// into `target` of `painter`, on white; the axis numbers with
// decimalSeparator (the pictures keep ".", the report writes the regional
// one as in its tables).
void PaintReportChart(QPainter& painter, const QRectF& target, const std::vector<QPointF>& points,
                      const TChartBlocks& blocks = {}, std::string_view decimalSeparator = ".");

}  // namespace chicago
