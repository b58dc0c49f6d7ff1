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
#include "report_model/report_info.h"
#include "report_model/report_rows.h"
#include "report_model/storm_warnings.h"
#include "formula/design_table.h"
#include "platform/output_file.h"
#include "generate/commands.h"
#include "storm/generated_storm.h"
#include "storm/parameters.h"

namespace chicago {

// The storm of the seven texts of the command line (A b c n P T r, as
// typed), smoothed as --smooth asks.
TStormRequest StormRequestOf(const TOptions& options, const TStormTexts& texts);

// A storm of the run, computed before anything is written or made. Its
// failures are kept, to be reported where the run meets them: a mistake in
// the texts once every export is reserved (or, for several return periods,
// before the first is run), a failure of the computation or of the
// exports' rows once its own exports are.
struct TPlannedStorm {
    TStormRequest request;
    std::string directory;        // where the data files go; empty: the working directory
    std::string exportDirectory;  // what the export names are joined to

    std::vector<std::string> messages;  // what reading the parameters showed
    std::exception_ptr readFailure;     // the parameters could not be read
    std::exception_ptr failure;         // the storm or its export rows could not be computed
    TGeneratedStorm storm;
    TExportRows rows{TExportSettings{}};  // views into storm: a plan stays where it is made
    std::vector<TDesignTableColumn> tableColumns;  // --table's, one a period

    // Reports what reading the parameters showed and raises its failure,
    // if any.
    void RaiseReadFailure(std::ostream& err) const;
};

// Computes the storm of plan.request and, when the options ask for
// exports, the rows they are made of (blocks, scaled values, the formula
// check, the mm/h range). Raises only TUsageError, where the scale alone
// makes the storm leave the range of numbers (PrepareExportRows); every
// other failure is kept in the plan.
void PlanStorm(TPlannedStorm& plan, const TOptions& options, const TExportSettings& settings,
               const std::string& decimalSeparator);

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
