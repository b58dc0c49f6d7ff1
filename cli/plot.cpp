// The picture of the chart and the design report: drawn by the picture
// writer into memory, then written as an export.
#include "cli/plot.h"

#include <algorithm>

#include "cli/plot_renderer.h"
#include "cli/report.h"
#include "platform/errors.h"

namespace chicago {

namespace {

// Collects what a renderer hands to its sink.
void AppendTo(void* context, const char* data, std::size_t size)
{
    static_cast<std::string*>(context)->append(data, size);
}

}  // namespace

std::string RenderPlot(TPictureFormat format, std::span<const double> intensities, int width, int height, int step)
{
    const ChicagoRenderPlot render = LoadPlotRenderer();
    const int formatCode = format == TPictureFormat::Png ? 0 : format == TPictureFormat::Svg ? 1 : 2;
    const ChicagoPlotRequest request{formatCode, intensities.data(), intensities.size(), width, height,
                                     std::max(step, 0)};
    // Drawn in memory first, so that a file that cannot be written is
    // reported with its own error.
    std::string bytes;
    if (render(&request, AppendTo, &bytes) != 0)
        throw EOutOfMemory();
    return bytes;
}

void PrepareReportWriter() { LoadReportRenderer(); }

std::string RenderReportPdf(const TDesignReport& report)
{
    const ChicagoRenderReport render = LoadReportRenderer();
    std::string bytes;
    if (render(&report, AppendTo, &bytes) != 0)
        throw EOutOfMemory();
    return bytes;
}

}  // namespace chicago
