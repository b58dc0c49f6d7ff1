// The interface of the picture writer module (chicago-storm-plot.so), which
// holds everything of the pictures and the design report that needs Qt. The command line loads it
// only when a picture is asked for, so that its other runs load no Qt.
#pragma once

#include <cstddef>

extern "C" {

struct ChicagoPlotRequest {
    int format;             // 0 PNG, 1 SVG, 2 PDF
    const double* values;   // see step
    std::size_t count;
    int width;              // pixels
    int height;
    // 0: element k is the intensity in mm/min at minute k, drawn as a line.
    // Above 0: element k is the mean intensity in mm/min of the block of
    // `step` minutes from minute k·step, drawn as `blockShape` says.
    int step;
    int blockShape;         // 0 a stepped line, 1 bars
};

// Receives the picture's bytes, in one or more pieces.
typedef void (*ChicagoPlotSink)(void* context, const char* data, std::size_t size);

// Draws the chart of the request and hands its bytes to sink. Returns 0
// when done, 1 when memory ran out. Never throws.
typedef int (*ChicagoRenderPlot)(const ChicagoPlotRequest* request, ChicagoPlotSink sink, void* context);

// ---- The design report ------------------------------------------------------

// A text of UTF-8 bytes, not necessarily ended by a NUL.
struct ChicagoText {
    const char* data;
    std::size_t size;
};

// One duration of a check against the formula.
struct ChicagoCheckRow {
    long long duration;     // d, minutes
    double formulaDepth;    // F*D(d), mm
    double windowDepth;     // the most rain a window of d minutes holds, mm
    long long windowStart;  // where that window starts, minutes
    double ratio;           // windowDepth / formulaDepth
};

// One duration of the formula's table of intensities.
struct ChicagoIntensityRow {
    long long duration;  // t, minutes
    double q;            // L/(s*ha), NaN where the formula faults
    double i;            // mm/min
};

// Writes the clock time of a minute of a dated storm, "YYYY-MM-DD HH:MM",
// into buffer (of size bytes) and returns its length.
typedef std::size_t (*ChicagoClockTime)(void* context, long long minute, char* buffer, std::size_t size);

// Everything the report shows; the values are the exported ones (times
// scale).
struct ChicagoReportRequest {
    ChicagoText version;           // the program's version
    ChicagoText texts[7];          // A b c n P T r as typed
    double A, b, c, n, P, T, r;    // as read from them
    double intensityCoefficient;   // a = A*(1 + c*lg P)/167
    int peakIndex;                 // the peak's minute
    int durationMinutes;           // the last minute
    ChicagoText decimalSeparator;  // the regional separator
    ChicagoText summary;           // the summary sentence
    double summaryTotal;           // mm, its depth
    int smoothed;                  // 1: the point values have their peak smoothed
    double scale;                  // F
    ChicagoClockTime clockTime;    // null for a storm without a start
    void* clockContext;
    const double* points;          // mm/min, minutes 0..durationMinutes
    std::size_t pointCount;
    double pointTotal;             // mm, their sum
    const ChicagoCheckRow* pointCheck;
    std::size_t pointCheckCount;
    long long step;                // minutes a block
    const double* blockIntensity;  // mm/min
    const double* blockDepth;      // mm
    const double* blockCumulative; // mm after the block
    std::size_t blockCount;
    const ChicagoCheckRow* blockCheck;
    std::size_t blockCheckCount;
    int allBlocks;                 // 1: list every block
    // The sign-off and the basis of r (TReportInfo), in the order project,
    // organisation, prepared by, checked by, approved by, number, date
    // (empty: the day of the creation date), r's basis.
    ChicagoText info[8];
    // Where the formula comes from (TFormulaSource): city, zone, authority,
    // document, year, form; all empty for a formula as typed.
    ChicagoText source[6];
    const ChicagoText* warnings;   // in Chinese, for the first page's box
    std::size_t warningCount;
    const ChicagoIntensityRow* intensityTable;  // the formula's q and i up to T
    std::size_t intensityCount;
};

// Lays out the report as a PDF (its creation date from SOURCE_DATE_EPOCH
// where set) and hands its bytes to sink. Returns 0 when done, 1 when
// memory ran out. Never throws.
typedef int (*ChicagoRenderReport)(const ChicagoReportRequest* request, ChicagoPlotSink sink, void* context);

}

// The name the module exports its ChicagoRenderReport under.
inline constexpr const char* kChicagoRenderReportSymbol = "chicago_render_report";
// The name the module exports its ChicagoRenderPlot under.
inline constexpr const char* kChicagoRenderPlotSymbol = "chicago_render_plot";
// The module's file name, looked for beside the program and in
// ../lib/chicago-storm/ from it.
inline constexpr const char* kChicagoPlotModuleName = "chicago-storm-plot.so";
