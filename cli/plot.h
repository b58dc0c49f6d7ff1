// The storm chart as a picture file, drawn without a display.
#pragma once

#include <algorithm>
#include <cctype>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chicago {

enum class TPlotFormat { Png, Svg, Pdf };

// How the blocks of a block storm are drawn.
enum class TPlotBlocks { Steps, Bars };

// The format named by a file's extension (.png, .svg or .pdf, any case); false
// for any other name.
inline bool PlotFormatForPath(std::string_view path, TPlotFormat& format)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return false;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "png")
        format = TPlotFormat::Png;
    else if (ext == "svg")
        format = TPlotFormat::Svg;
    else if (ext == "pdf")
        format = TPlotFormat::Pdf;
    else
        return false;
    return true;
}

// Loads the picture writer, which is a module of its own so that runs
// without a picture load no Qt. Raises EException saying pictures are not
// available where it is missing (a build without the Qt windows).
void PreparePlotWriter();

// Where the module is looked for: by default beside the program and in
// ../lib/chicago-storm/ from it; tests point elsewhere.
void SetPlotModuleFolder(const std::string& folder);

// The chart of the intensities for a report, width x height pixels (a PDF
// page of that many pixels at 96 to the inch), as the bytes of a file of
// that format. With step 0, element k is the intensity in mm/min at minute
// k, drawn as a line; with a step above 0 (minutes), element k is the mean
// intensity in mm/min of the block from minute k·step to (k + 1)·step,
// drawn as `blocks` says. Raises what PreparePlotWriter raises, and
// EOutOfMemory.
std::string RenderPlot(TPlotFormat format, std::span<const double> intensities, int width, int height,
                       int step = 0, TPlotBlocks blocks = TPlotBlocks::Steps);

// RenderPlot's picture written to path, replacing it whole or not at all.
// Raises EInOutError when the file cannot be written.
void WritePlotFile(const std::string& path, TPlotFormat format, const std::vector<double>& intensities,
                   int width, int height, int step = 0, TPlotBlocks blocks = TPlotBlocks::Steps);

}  // namespace chicago
