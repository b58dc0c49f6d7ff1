#include "cli/model_run.h"

#include <ostream>

#include "cli/cli_messages.h"
#include "cli/formula_option.h"
#include "cli/model_options.h"
#include "cli/return_periods.h"
#include "export/export_numbers.h"
#include "platform/usage_error.h"

namespace chicago {

namespace {

// The intensities the model gets, in mm/min: the rows' own (blocks, scaled
// values), or the storm's point values, which the rows take only once the
// data files are written.
std::span<const double> Values(const TPlannedStorm& plan)
{
    const TExportRows& rows = plan.rows;
    if (rows.Blocks() || rows.settings().scale != 1)
        return rows.Intensity();
    return plan.storm.series;
}

TModelStorm StormOf(const TPlannedStorm& plan, std::string name, std::string gage)
{
    TModelStorm storm{std::move(name), std::move(gage), plan.rows.RowMinutes(), {}, plan.rows.settings().start};
    const std::span<const double> values = Values(plan);
    storm.mmPerHour.reserve(values.size());
    for (const double v : values)
        storm.mmPerHour.push_back(IntensityPerHour(v));
    return storm;
}

std::string PText(const TPlannedStorm& plan) { return plan.request.numbers.P.text; }

}  // namespace

TModelRun::TModelRun(const TOptions& options, const std::deque<TPlannedStorm>& plans, const TExportSettings& settings,
                     const std::string& decimalSeparator, std::ostream& err)
    : options_(options)
{
    if (!options.intoInpPath)
        return;
    model_.emplace(ReadSwmmModel(*options.intoInpPath));
    for (const TPlannedStorm& plan : plans)
        if (plan.readFailure || plan.failure)
            return;
    if (options.tablePeriods && !options.returnPeriods) {
        const TStormRequest request = ReadStormRequest(StormInputOf(options, decimalSeparator), decimalSeparator);
        TExportChoice exports;
        exports.model = options.intoInpPath;
        for (const TTypedNumber& period : TablePeriods(request, request.periods.front())) {
            TPlannedStorm& storm = tableStorms_.emplace_back();
            storm.request = CommandLineStorm(request, period, decimalSeparator);
            PlanStorm(storm, exports, settings, request, decimalSeparator);
            storm.RaiseReadFailure(err);
            if (storm.failure)
                std::rethrow_exception(storm.failure);
        }
        Edit(tableStorms_, plans.front(), settings);
    } else {
        Edit(plans, plans.front(), settings);
    }
}

void TModelRun::Edit(const std::deque<TPlannedStorm>& storms, const TPlannedStorm& runPlan,
                     const TExportSettings& settings)
{
    const TOptions& options = options_;
    const bool batch = storms.size() > 1;
    // A storm's own set holds its copy; the one model goes with the first.
    const bool ownSets = &storms.front() == &runPlan;
    TModelEdit edit;
    edit.forceSeries = options.forceSeries;
    edit.gageX = options.gageX;
    edit.gageY = options.gageY;
    edit.setDates = options.setDates;
    edit.tailMinutes = TailMinutes(options);
    for (const TPlannedStorm& plan : storms) {
        const std::string p = PText(plan);
        std::string name = options.swmmName ? *options.swmmName + (batch ? "_P" + p : std::string())
                                            : DefaultSeriesName(settings.pattern, p, plan.request.numbers.T.text);
        std::string gage = *options.gageName;
        if (options.gagePerPeriod)
            gage += "_P" + p;
        else if (batch && !options.outInpPattern && &plan != &storms.front())
            gage.clear();  // one gage, reading the first period's series
        edit.storms.push_back(StormOf(plan, std::move(name), std::move(gage)));
        if (options.outInpPattern) {
            std::string path = *options.outInpPattern;
            for (std::size_t at = path.find("{P}"); at != std::string::npos; at = path.find("{P}", at + p.size()))
                path.replace(at, 3, p);
            TModelResult result = model_->Edit(edit);
            for (TMessage& change : result.changes)
                change.where = path + ": ";
            targets_.push_back({ownSets ? &plan : &runPlan, std::move(path), std::move(result)});
            edit.storms.clear();
        }
    }
    if (!options.outInpPattern)
        targets_.push_back({&runPlan, *options.intoInpPath, model_->Edit(edit)});
}

void TModelRun::Reserve(TFileSet& files, const TPlannedStorm& planned)
{
    for (TTarget& t : targets_)
        if (t.plan == &planned) {
            t.file = &files.Create(t.path, t.path);
            if (options_.backup)
                t.backup = &files.Create(t.path + ".bak", t.path + ".bak");
        }
}

void TModelRun::Write(const TPlannedStorm& planned)
{
    for (TTarget& t : targets_)
        if (t.plan == &planned && t.file) {
            AsNamedExport(t.path, [&] { WriteSwmmModel(*t.file, *model_, t.result); });
            if (t.backup)
                AsNamedExport(t.backup->Target(), [&] { t.backup->Write(model_->Text()); });
        }
}

std::vector<std::string> TModelRun::TakeChanges()
{
    std::vector<std::string> lines;
    for (TTarget& t : targets_)
        if (t.file && !t.told) {
            t.told = true;
            for (const TMessage& change : t.result.changes)
                lines.push_back(CommandLineText(change));
            if (t.backup)
                lines.push_back(CommandLineText(TMessage("the model as it was kept as %1", {t.backup->Target()})));
        }
    return lines;
}

int PrintModelSeries(const TOptions& options, std::ostream& out, std::ostream& err)
{
    const std::string& path = *options.inpSeriesPath;
    std::optional<TSeriesSummary> series;
    std::optional<TSwmmModel> model;
    try {
        model.emplace(ReadSwmmModel(path));
        series = model->Series(options.inpSeriesName);
    } catch (const TUsageError& e) {
        err << "chicago-storm-cli: " << CommandLineText(e.text()) << '\n';
        return 2;
    }
    if (!series) {
        err << "chicago-storm-cli: "
            << CommandLineText(TMessage("[TIMESERIES] holds no series %1", {options.inpSeriesName}, path + ": "))
            << '\n';
        return 1;
    }
    for (const TMessage& line : SeriesSummaryLines(*series, model->RainUnits()))
        out << CommandLineText(line) << '\n';
    return 0;
}

}  // namespace chicago
