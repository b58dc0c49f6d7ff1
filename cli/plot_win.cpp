// The picture writer on Windows: linked into the program with the static
// Qt, which the program initialises only when a picture or a report is
// asked for. The module's folder has no meaning here. A build without Qt
// has none, and --plot and --report are refused as a usage error before a
// run starts (options.cpp).
#include "cli/plot.h"
#include "cli/plot_renderer.h"

#include <cstring>

#include "platform/errors.h"

#ifndef CHICAGO_NO_PICTURES
extern "C" int chicago_render_plot(const ChicagoPlotRequest* request, ChicagoPlotSink sink, void* context);
extern "C" int chicago_render_report(const ChicagoReportRequest* request, ChicagoPlotSink sink, void* context);
#endif

namespace chicago {

void* LoadPlotFunction(const char* symbol)
{
#ifndef CHICAGO_NO_PICTURES
    if (std::strcmp(symbol, kChicagoRenderPlotSymbol) == 0)
        return reinterpret_cast<void*>(&chicago_render_plot);
    if (std::strcmp(symbol, kChicagoRenderReportSymbol) == 0)
        return reinterpret_cast<void*>(&chicago_render_report);
#endif
    (void)symbol;
    throw EException("Pictures are not available in this build");
}

void SetPlotModuleFolder(const std::string&) {}

}  // namespace chicago
