// The storm chart as a picture file for a report: PNG, SVG or a one-page
// vector PDF, drawn without a window (a QApplication is needed, the
// offscreen platform will do). Both front ends save their pictures here.
#pragma once

#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSize>

#include "chart/report_chart.h"
#include "export/picture_format.h"

namespace chicago {

// The pictures draw the chart for reports (see chart/report_chart.h): tidy
// ticks, intensity from 0, text and lines in proportion to the size;
// `blocks` tells point values from a block storm.

// The chart of `points` as a picture of `size` pixels on white.
QImage RenderStormChart(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks = {});

// The chart of `points` as an SVG document of `size` pixels on white: its
// width and height are given in pixels ("800px") and its view box is the
// same size.
QByteArray StormChartSvg(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks = {});

// The chart of `points` as a one-page vector PDF of `size` pixels at 96 to
// the inch (800 x 600 is a page of 600 x 450 points) on white.
QByteArray StormChartPdf(const std::vector<QPointF>& points, QSize size, const TChartBlocks& blocks = {});

// The bytes of the picture file in `format`; empty when memory does not
// allow it.
QByteArray StormChartFile(TPictureFormat format, const std::vector<QPointF>& points, QSize size,
                          const TChartBlocks& blocks = {});

}  // namespace chicago
