// One storm from the command line: computed first, with what its exports
// need; then its data files, its exports and its summary line written.
#pragma once

#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "platform/output_file.h"
#include "export/export_rows.h"
#include "export/report_info.h"
#include "export/report_rows.h"
#include "export/storm_warnings.h"
#include "formula/design_table.h"
#include "platform/output_file.h"
#include "generate/storm_run.h"
#include "storm/generated_storm.h"
#include "storm/parameters.h"

namespace chicago {

// The exports the options ask for, by name.
TExportChoice ExportChoiceOf(const TOptions& options);

// A run of a batch whose files are written but not yet in place.
struct TPendingRun {
    TFileSet files;
    std::string summary;
};

class TStormRun {
public:
    // reportInfo: the report's sign-off, read from --report-info.
    TStormRun(const TOptions& options, const TExportSettings& settings, const std::string& decimalSeparator,
              std::ostream& out, std::ostream& err, TReportInfo reportInfo = {});

    // The planned storm's files: every export reserved, then the data files
    // written into its directory, then its exports; its summary line on
    // standard output, written before the first file is put in place (a
    // summary that cannot be written fails the run with every file as it
    // was); then all the files put in place together. With pending, the
    // files are written out into pending->files and left there with the
    // summary, for the batch to put in place.
    void Run(TPlannedStorm& planned, TPendingRun* pending = nullptr);

    // The summary line, on standard output (standard error when an export
    // goes to standard output), flushed; a failure raises.
    void PrintSummary(const std::string& summary) const;

private:
    // The run's exports, reserved in its set of files; null where not asked for.
    struct TExportFiles {
        TOutputFile *csv = nullptr, *swmm = nullptr, *plot = nullptr, *idf = nullptr, *report = nullptr,
                    *table = nullptr;
    };
    TExportFiles ReserveExports(TFileSet& files, const std::string& exportDirectory) const;
    void WriteExports(const TExportFiles& exports, const TPlannedStorm& planned, const TReportRows* reportRows,
                      const std::string& summary, const std::optional<TNegativeRain>& negativeRain) const;
    const TOptions& options_;
    const TExportSettings& settings_;
    const std::string& separator_;
    std::ostream& out_;
    std::ostream& err_;
    TReportInfo reportInfo_;
};

}  // namespace chicago
