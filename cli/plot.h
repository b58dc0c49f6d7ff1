// The storm chart as a picture file, drawn without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chicago {

enum class TPlotFormat { Png, Svg };

// The format named by a file's extension (.png or .svg, any case); false
// for any other name.
bool PlotFormatForPath(std::string_view path, TPlotFormat& format);

// Draws the chart of the intensities (element k at minute k) as the result
// window does and writes it as a width x height picture. Raises
// EInOutError when the file cannot be written.
void WritePlotFile(const std::string& path, TPlotFormat format, const std::vector<double>& intensities,
                   int width, int height);

}  // namespace chicago
