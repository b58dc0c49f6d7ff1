// The picture of the chart and the design report: drawn by the picture
// writer into memory, then written as an export.
#include "cli/plot.h"

#include <algorithm>

#include "cli/plot_renderer.h"
#include "platform/own_font.h"
#include "cli/report.h"
#include "platform/errors.h"

namespace chicago {

namespace {

// Collects what a renderer hands to its sink.
void AppendTo(void* context, const char* data, std::size_t size)
{
    static_cast<std::string*>(context)->append(data, size);
}

// Raises the failure a renderer returned.
void Rendered(int status)
{
    if (status == kChicagoRenderNoFont)
        throw EException(TextCannotBeDrawn());
    if (status != 0)
        throw EOutOfMemory();
}

}  // namespace

std::string RenderPlot(TPictureFormat format, std::span<const double> intensities, int width, int height, int step,
                       TLanguage language)
{
    const ChicagoRenderPlot render = LoadPlotRenderer();
    const int formatCode = format == TPictureFormat::Png ? 0 : format == TPictureFormat::Svg ? 1 : 2;
    const ChicagoPlotRequest request{formatCode, intensities.data(), intensities.size(), width, height,
                                     std::max(step, 0), language == TLanguage::English ? 1 : 0};
    // Drawn in memory first, so that a file that cannot be written is
    // reported with its own error.
    std::string bytes;
    Rendered(render(&request, AppendTo, &bytes));
    return bytes;
}

void PrepareReportWriter() { LoadReportRenderer(); }

std::string RenderReportPdf(const TDesignReport& report)
{
    const ChicagoRenderReport render = LoadReportRenderer();
    std::string bytes;
    Rendered(render(&report, AppendTo, &bytes));
    return bytes;
}

}  // namespace chicago
