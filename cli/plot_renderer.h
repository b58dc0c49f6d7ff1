// Where the command line's picture writer comes from: on Linux the module
// loaded on demand (plot_posix.cpp), on Windows the same code linked into
// the program with its static Qt (plot_win.cpp).
#pragma once

#include "report/picture_module.h"

namespace chicago {

// The picture writer's entry points; raise EException saying pictures are
// not available where they cannot be had.
ChicagoRenderPlot LoadPlotRenderer();
ChicagoRenderReport LoadReportRenderer();

}  // namespace chicago
