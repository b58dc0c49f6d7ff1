// The interface of the picture writer module (chicago-storm-plot.so), which
// holds everything of the pictures and the design report that needs Qt.
// The command line loads it only when a picture is asked for, so that its
// other runs load no Qt.
#pragma once

#include <cstddef>

#include "report_model/design_report_model.h"

extern "C" {

struct ChicagoPlotRequest {
    int format;             // 0 PNG, 1 SVG, 2 PDF
    const double* values;   // see step
    std::size_t count;
    int width;              // pixels
    int height;
    // 0: element k is the intensity in mm/min at minute k, drawn as a line.
    // Above 0: element k is the mean intensity in mm/min of the block of
    // `step` minutes from minute k·step, drawn as a stepped line.
    int step;
    int language;  // of the title and axes: 0 Chinese, 1 English
};

// Receives the picture's bytes, in one or more pieces.
typedef void (*ChicagoPlotSink)(void* context, const char* data, std::size_t size);

// Draws the chart of the request and hands its bytes to sink. Returns 0
// when done, 1 when memory ran out. Never throws.
typedef int (*ChicagoRenderPlot)(const ChicagoPlotRequest* request, ChicagoPlotSink sink, void* context);

// ---- The design report ------------------------------------------------------

// Lays out the report (report_model/design_report_model.h, plain data, handed over as
// it is) as a PDF (its creation date from SOURCE_DATE_EPOCH where set) and
// hands its bytes to sink. Returns 0 when done, 1 when memory ran out.
// Never throws.
typedef int (*ChicagoRenderReport)(const chicago::TDesignReport* report, ChicagoPlotSink sink, void* context);

}

// What a renderer returns: 0 when it has handed its bytes to the sink,
// kChicagoRenderNoFont when there is no face to draw its text with (the
// program's own is missing and the system has no Chinese one), anything
// else when it ran out of memory.
inline constexpr int kChicagoRenderNoFont = 2;

// The name the module exports its ChicagoRenderReport under.
inline constexpr const char* kChicagoRenderReportSymbol = "chicago_render_report";
// The name the module exports its ChicagoRenderPlot under.
inline constexpr const char* kChicagoRenderPlotSymbol = "chicago_render_plot";
// The module's file name, looked for beside the program and in
// ../lib/chicago-storm/ from it.
inline constexpr const char* kChicagoPlotModuleName = "chicago-storm-plot.so";
