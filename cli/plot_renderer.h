// Where the command line's picture writer comes from: on Linux the module
// loaded on demand (plot_posix.cpp), on Windows the same code linked into
// the program with its static Qt (plot_win.cpp).
#pragma once

#include "cli/plot_module.h"

namespace chicago {

// The picture writer's function exported as symbol (kChicagoRenderPlotSymbol,
// kChicagoRenderReportSymbol); raises EException saying pictures are not
// available where it cannot be had.
void* LoadPlotFunction(const char* symbol);

}  // namespace chicago
