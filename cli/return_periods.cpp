#include "cli/return_periods.h"

#include "cli/formula_option.h"
#include <memory>

#include "export/export_numbers.h"
#include "platform/errors.h"
#include "platform/output_file.h"
#include "platform/file_checks.h"
#include "platform/paths.h"
#include "platform/regional.h"
#include "storm/parameters.h"

namespace chicago {

namespace {

// The descriptors a written set keeps open: the temporary, the file it
// replaces and its folder for each file, one record and its folder for
// each folder, and the folder's lock.
std::size_t DescriptorsHeld(const TFileSet& files) { return 5 * files.size() + 1; }

// What is left of the open-file limit, raised as far as it goes, for the
// batch (some for the rest of the program).
std::size_t OpenFilesForBatch()
{
    const std::size_t limit = RaiseOpenFileLimit();
    return limit > 128 ? limit - 64 : limit / 2;
}

}  // namespace

TStormInput StormInputOf(const TOptions& options, const std::string& decimalSeparator)
{
    TStormInput input{options.texts, options.formula, std::nullopt, std::nullopt, options.smooth};
    if (options.returnPeriods)
        input.periods = SplitPeriods(*options.returnPeriods, decimalSeparator);
    if (options.tablePeriods)
        input.tablePeriods = SplitPeriods(*options.tablePeriods, decimalSeparator);
    return input;
}

std::vector<std::string> SplitPeriods(const std::string& list, const std::string& decimalSeparator)
{
    const char between = decimalSeparator.find(',') == std::string::npos ? ',' : ';';
    std::vector<std::string> periods;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find(between, start);
        periods.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return periods;
        start = end + 1;
    }
}

std::string PeriodFolderName(double period, const std::string& decimalSeparator)
{
    std::string name = "P";
    name += WithDecimalSeparator(RoundTripNumber(period), decimalSeparator);
    return name;
}

std::vector<TReturnPeriod> PlanReturnPeriods(const std::string& directory, const std::vector<TTypedNumber>& list,
                                             const std::string& decimalSeparator)
{
    std::vector<TReturnPeriod> periods;
    for (const TTypedNumber& typed : list) {
        TReturnPeriod period{typed, {}};
        // No number: reported when the period's parameters are read.
        if (typed.Read()) {
            const std::string name = PeriodFolderName(typed.value, decimalSeparator);
            // The number rule leaves no room for "/" unless the regional
            // separator holds one; the folder must stay a single name.
            if (name.find_first_of("/\\") != std::string::npos)
                throw TUsageError("--return-periods: '" + typed.text + "' cannot name a folder");
            period.folder = JoinPath(directory, name);
        }
        for (const TReturnPeriod& earlier : periods)
            if (!period.folder.empty() && period.folder == earlier.folder)
                throw TUsageError("--return-periods: '" + earlier.period.text + "' and '" + typed.text +
                                  "' are the same period");
        periods.push_back(std::move(period));
    }
    return periods;
}

void RunReturnPeriods(std::deque<TPlannedStorm>& plans, TStormRun& run, TCommandLineRun& frontEnd)
{
    for (const TPlannedStorm& plan : plans)
        plan.RaiseReadFailure(frontEnd.Messages());

    // The batch: every period's files written out first, then every file
    // system synced once, every summary written, and only then the sets put
    // in place, one after another, and synced once more. A failure before
    // the first rename leaves every file of every period as it was. Each
    // written set holds a few descriptors for each of its files; a batch
    // that would need more than the process may open is put in place in
    // groups that fit.
    const std::size_t limit = OpenFilesForBatch();
    std::vector<std::unique_ptr<TPendingRun>> pending;
    std::size_t held = 0;
    const auto putInPlace = [&] {
        std::vector<TFileSet*> sets;
        for (const auto& p : pending)
            sets.push_back(&p->files);
        PrepareFileSets(sets);
        for (const auto& p : pending)
            frontEnd.PrintSummary(p->summary);
        CommitFileSets(sets);
        pending.clear();
        held = 0;
    };
    for (TPlannedStorm& plan : plans) {
        try {
            MakeFolders(plan.directory);
        } catch (const EInOutError& e) {
            throw EInOutError(e.code(), plan.directory + ": " + e.message());
        }
        pending.push_back(std::make_unique<TPendingRun>());
        run.Run(plan, pending.back().get());
        const std::size_t need = DescriptorsHeld(pending.back()->files);
        held += need;
        if (held + need > limit)
            putInPlace();
    }
    if (!pending.empty())
        putInPlace();
}

}  // namespace chicago
