// The storm chart as a picture file, drawn without a display.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace chicago {

enum class TPlotFormat { Png, Svg };

// The format named by a file's extension (.png or .svg, any case); false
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

// The picture of the intensities (element k at minute k) as the result
// window draws them, width x height, as the bytes of a file of that format.
// Raises what PreparePlotWriter raises, and EOutOfMemory.
std::string RenderPlot(TPlotFormat format, const std::vector<double>& intensities, int width, int height);

// Draws the chart of the intensities (element k at minute k) as the result
// window does and writes it as a width x height picture. Raises
// EInOutError when the file cannot be written, and what PreparePlotWriter
// raises.
void WritePlotFile(const std::string& path, TPlotFormat format, const std::vector<double>& intensities,
                   int width, int height);

}  // namespace chicago
