// The picture writer module: the storm chart for reports and the design
// report, drawn offscreen.
#include "report/picture_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QPointF>

#include "chart/chart_pictures.h"
#include "chart/fonts.h"
#include "report/design_report.h"
#include "report/offscreen_application.h"
#include "report/report_document.h"

namespace {

void EnsureApplication()
{
    chicago::EnsureOffscreenApplication("chicago-storm-cli", chicago::TOffscreenKind::Widgets);
}

}  // namespace

// Linux: the one symbol the module exports. Windows links it into the
// program, and a PE file has no such visibility.
#ifdef _WIN32
#define CHICAGO_PLOT_EXPORT
#else
#define CHICAGO_PLOT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CHICAGO_PLOT_EXPORT int chicago_render_plot(const ChicagoPlotRequest* request,
                                                   ChicagoPlotSink sink, void* context)
{
    try {
        EnsureApplication();
        if (chicago::TextFontProblem())
            return kChicagoRenderNoFont;
        chicago::TChartBlocks blocks;
        if (request->step > 0)
            blocks.step = request->step;
        blocks.language = request->language == 1 ? chicago::TLanguage::English : chicago::TLanguage::Chinese;
        const double spacing = request->step > 0 ? request->step : 1;
        std::vector<QPointF> points;
        points.reserve(request->count);
        for (std::size_t k = 0; k < request->count; ++k)
            points.emplace_back(static_cast<double>(k) * spacing, request->values[k]);
        const chicago::TPictureFormat format = request->format == 0   ? chicago::TPictureFormat::Png
                                               : request->format == 1 ? chicago::TPictureFormat::Svg
                                                                      : chicago::TPictureFormat::Pdf;
        const QByteArray bytes = chicago::StormChartFile(format, points, QSize(request->width, request->height), blocks);
        if (bytes.isEmpty())
            throw std::bad_alloc();
        sink(context, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return 0;
    } catch (...) {
        return 1;
    }
}

extern "C" CHICAGO_PLOT_EXPORT int chicago_render_report(const chicago::TDesignReport* report, ChicagoPlotSink sink,
                                                         void* context)
{
    try {
        EnsureApplication();
        if (chicago::TextFontProblem())
            return kChicagoRenderNoFont;
        const std::string bytes = chicago::DesignReportPdf(*report, chicago::ReportCreationTime());
        if (bytes.empty())
            throw std::bad_alloc();
        sink(context, bytes.data(), bytes.size());
        return 0;
    } catch (...) {
        return 1;
    }
}
