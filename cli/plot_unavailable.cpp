// The picture in a build without the Qt windows (CHICAGO_BUILD_UI off).
#include "cli/plot.h"

#include "platform/errors.h"

namespace chicago {

void WritePlotFile(const std::string&, TPlotFormat, const std::vector<double>&, int, int)
{
    throw EException("This build draws no pictures: build with CHICAGO_BUILD_UI on for --plot");
}

}  // namespace chicago
