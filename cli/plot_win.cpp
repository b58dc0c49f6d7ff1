// The picture writer on Windows: linked into the program with the static
// Qt, which the program initialises only when a picture is asked for. The
// module's folder has no meaning here. A build without Qt has none, and
// --plot and --report are refused as usage errors before a run starts
// (options.cpp).
#include "cli/plot.h"
#include "cli/plot_renderer.h"

#include "platform/errors.h"

#ifndef CHICAGO_NO_PICTURES
extern "C" int chicago_render_plot(const ChicagoPlotRequest* request, ChicagoPlotSink sink, void* context);
extern "C" int chicago_render_report(const chicago::TDesignReport* report, ChicagoPlotSink sink, void* context);
#endif

namespace chicago {

ChicagoRenderPlot LoadPlotRenderer()
{
#ifdef CHICAGO_NO_PICTURES
    throw EException("Pictures are not available in this build");
#else
    return &chicago_render_plot;
#endif
}

ChicagoRenderReport LoadReportRenderer()
{
#ifdef CHICAGO_NO_PICTURES
    throw EException("Pictures are not available in this build");
#else
    return &chicago_render_report;
#endif
}

void SetPlotModuleFolder(const std::string&) {}

void PreparePlotWriter() {}

}  // namespace chicago
