#include "cli/plot.h"

#include "cli/report.h"
#include "platform/errors.h"

// The Windows build has no Qt, and so no picture writer: --plot and
// --report are refused as a usage error before a run starts (options.cpp),
// and these are never reached from the command line.

namespace chicago {

namespace {

[[noreturn]] void Unavailable() { throw EException("Pictures are not available in this build"); }

}  // namespace

void SetPlotModuleFolder(const std::string&) {}

void PreparePlotWriter() { Unavailable(); }

std::string RenderPlot(TPlotFormat, std::span<const double>, int, int, int, TPlotBlocks) { Unavailable(); }

void WritePlotFile(const std::string&, TPlotFormat, const std::vector<double>&, int, int, int, TPlotBlocks)
{
    Unavailable();
}

void PrepareReportWriter() { Unavailable(); }

std::string RenderReportPdf(const ChicagoReportRequest&) { Unavailable(); }

}  // namespace chicago
