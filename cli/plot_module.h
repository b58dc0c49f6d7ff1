// The interface of the picture writer module (chicago-storm-plot.so), which
// holds everything of the picture that needs Qt. The command line loads it
// only when a picture is asked for, so that its other runs load no Qt.
#pragma once

#include <cstddef>

extern "C" {

struct ChicagoPlotRequest {
    int format;             // 0 PNG, 1 SVG
    const double* values;   // element k: the intensity in mm/min at minute k
    std::size_t count;
    int width;              // pixels
    int height;
};

// Receives the picture's bytes, in one or more pieces.
typedef void (*ChicagoPlotSink)(void* context, const char* data, std::size_t size);

// Draws the chart of the request and hands its bytes to sink. Returns 0
// when done, 1 when memory ran out. Never throws.
typedef int (*ChicagoRenderPlot)(const ChicagoPlotRequest* request, ChicagoPlotSink sink, void* context);

}

// The name the module exports its ChicagoRenderPlot under.
inline constexpr const char* kChicagoRenderPlotSymbol = "chicago_render_plot";
// The module's file name, looked for beside the program and in
// ../lib/chicago-storm/ from it.
inline constexpr const char* kChicagoPlotModuleName = "chicago-storm-plot.so";
