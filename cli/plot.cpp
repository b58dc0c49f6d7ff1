#include "cli/plot.h"

#include <algorithm>
#include <cctype>

#include "platform/errors.h"

namespace chicago {

bool PlotFormatForPath(std::string_view path, TPlotFormat& format)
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

void WritePlotFile(const std::string&, TPlotFormat, const std::vector<double>&, int, int)
{
    throw EException("plot not built yet");
}

}  // namespace chicago
