// The SWMM model of a run (--into-inp): read and edited once every storm
// of the command is planned, so that what the model refuses is a usage
// error before anything is written; then written in the run's set of
// files, so that it is replaced with the run's other files or not at all.
// And --inp-series, which reads a series back.
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "export/swmm_model.h"
#include "generate/storm_run.h"

namespace chicago {

class TModelRun {
public:
    // Reads the model and edits it with the planned storms: one model with
    // every storm's series (a gage for each with --gage-per-period, else
    // the gage reads the first), or with --out-inp a copy for each storm.
    // Raises TUsageError for a model that cannot be read or refuses the
    // edit. A plan that failed leaves the model alone: the run reports it.
    // With --table-periods (and no --return-periods) the series are the
    // storms of the table's periods, computed here; the model goes into
    // the set of the run's one storm.
    // What reading a period's parameters shows goes to err.
    TModelRun(const TOptions& options, const std::deque<TPlannedStorm>& plans, const TExportSettings& settings,
              const std::string& decimalSeparator, std::ostream& err);

    // Reserves the models (and the backup) that belong to planned in files.
    void Reserve(TFileSet& files, const TPlannedStorm& planned);
    // Writes what Reserve reserved for planned.
    void Write(const TPlannedStorm& planned);
    // The changes of the models reserved since the last call, one line
    // each, in the user's language.
    std::vector<std::string> TakeChanges();

private:
    struct TTarget {
        const TPlannedStorm* plan = nullptr;  // the storm whose set holds the model
        std::string path;
        TModelResult result;
        TOutputFile* file = nullptr;
        TOutputFile* backup = nullptr;
        bool told = false;
    };

    void Edit(const std::deque<TPlannedStorm>& storms, const TPlannedStorm& runPlan, const TExportSettings& settings);

    const TOptions& options_;
    std::deque<TPlannedStorm> tableStorms_;  // the table's periods' storms, with --table-periods
    std::optional<TSwmmModel> model_;
    std::vector<TTarget> targets_;
};

// --inp-series MODEL NAME: prints the series' summary to out; the exit
// status (2 with the usage error on err for a model that cannot be read,
// 1 for a model without that series).
int PrintModelSeries(const TOptions& options, std::ostream& out, std::ostream& err);

}  // namespace chicago
