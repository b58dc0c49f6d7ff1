// The command line's part in a storm run: which exports the options ask
// for, and what the run draws through the picture module and shows on the
// standard streams. The run itself is generate's (generate/storm_run.h).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/model_run.h"
#include "cli/options.h"
#include "generate/storm_run.h"
#include "report_model/report_info.h"

namespace chicago {

// The exports the options ask for, by name.
TExportChoice ExportChoiceOf(const TOptions& options);

// The command line's part in a run (generate's TStormRun): the picture
// and the design report drawn by the picture module, the messages and
// warnings on standard error, the summary line on standard output.
class TCommandLineRun : public TRunFrontEnd {
public:
    // reportInfo: the report's sign-off, read from --report-info.
    TCommandLineRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
                    std::ostream& out, std::ostream& err, TReportInfo reportInfo = {});

    void PreparePlotWriter() override;
    void PrepareReportWriter() override;
    // CheckReportSettings: TUsageError naming --report or --report-all-blocks.
    std::int64_t ReportStep(const TRequestedStorm& storm) override;
    std::string Plot(const TExportRows& rows) override;
    std::string Report(const TPlannedStorm& planned, const TReportRows& rows, const std::string& summary,
                       const std::optional<TNegativeRain>& negativeRain) override;
    std::ostream& Messages() override { return err_; }
    void WarnOfNegativeRain(const std::optional<TNegativeRain>& found) override;
    // The summary line, on standard output (standard error when an export
    // goes to standard output), flushed; a failure raises.
    void PrintSummary(const std::string& summary) override;
    // The SWMM model of --into-inp, in the set of the storm it belongs to;
    // its changes printed after that storm's summary.
    void ReserveOwnFiles(TFileSet& files, const TPlannedStorm& planned) override;
    void WriteOwnFiles(const TPlannedStorm& planned) override;
    void SetModel(TModelRun* model) { model_ = model; }

private:
    TModelRun* model_ = nullptr;
    const TOptions& options_;
    const TExportSettings& settings_;
    const std::string& separator_;
    std::ostream& out_;
    std::ostream& err_;
    TReportInfo reportInfo_;
};

}  // namespace chicago
