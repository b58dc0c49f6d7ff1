#include <exception>
#include <ostream>
#include <span>

#include "export/export_numbers.h"
#include "generate/storm_run.h"
#include "platform/paths.h"
#include "platform/usage_error.h"

namespace chicago {

namespace {

// The mm/h of every intensity, as the CSV and SWMM writers take it.
void CheckPerHourRange(std::span<const double> values)
{
    for (const double v : values)
        (void)IntensityPerHour(v);
}

void PrepareRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
                 const std::string* idfPath, const std::string* perHourPath)
{
    rows.Prepare(params, series);
    if (idfPath)
        AsNamedExport(*idfPath, [&] { rows.PrepareIdfTable(params, series); });
    if (perHourPath)
        AsNamedExport(*perHourPath, [&] {
            CheckPerHourRange(rows.Blocks() || rows.settings().scale != 1 ? rows.Intensity()
                                                                          : std::span<const double>(series));
        });
}

}  // namespace

void PrepareExportRows(TExportRows& rows, const TStormParameters& params, const TRainSeries& series,
                       const std::string* idfPath, const std::string* perHourPath)
{
    try {
        PrepareRows(rows, params, series, idfPath, perHourPath);
    } catch (const EException& e) {
        if (rows.settings().scale == 1)
            throw;
        const std::exception_ptr failure = std::current_exception();
        TExportSettings unscaled = rows.settings();
        unscaled.scale = 1;
        TExportRows probe(unscaled);
        try {
            PrepareRows(probe, params, series, idfPath, perHourPath);
        } catch (const EException&) {
            std::rethrow_exception(failure);  // the storm's own failure, with or without the scale
        }
        throw TUsageError(TMessage("the scaled storm leaves the range of numbers (%1)", {e.message()}, "--scale: "));
    }
}

void TPlannedStorm::RaiseReadFailure(std::ostream& err) const
{
    if (!readFailure)
        return;
    for (const std::string& message : messages)
        err << message << '\n';
    std::rethrow_exception(readFailure);
}

namespace {

// The exports' rows and the design table of a storm that was built.
void PlanExports(TPlannedStorm& plan, const TExportChoice& exports, const TStormRequest& request,
                 std::string_view sep)
{
    const auto path = [&](const std::optional<std::string>& name) -> std::optional<std::string> {
        if (!name)
            return std::nullopt;
        return JoinPath(plan.exportDirectory, *name);
    };
    const std::optional<std::string> idf = path(exports.idfTable);
    // The mm/h of the CSV and SWMM rows are checked too: they would
    // otherwise overflow only once the data files are written.
    const std::optional<std::string> perHour = exports.csv    ? path(exports.csv)
                                               : exports.swmm ? path(exports.swmm)
                                                              : exports.model;
    try {
        PrepareExportRows(plan.rows, plan.storm.parameters, plan.storm.series, idf ? &*idf : nullptr,
                          perHour ? &*perHour : nullptr);
        if (const std::optional<std::string> table = path(exports.table))
            AsNamedExport(*table,
                          [&] { plan.tableColumns = DesignTableColumns(request, plan.request.numbers.P, sep); });
    } catch (const TUsageError&) {
        throw;
    } catch (...) {
        plan.failure = std::current_exception();
    }
}

}  // namespace

void PlanStorm(TPlannedStorm& plan, const TExportChoice& exports, const TExportSettings& settings,
               const TStormRequest& request, std::string_view sep)
{
    plan.rows = TExportRows(settings);
    // The CSV adds up the running depths of the point values as it writes
    // them; whatever else the exports need (blocks, scaled values, the
    // formula check) is computed here, before anything is written.
    TStormParameters params;
    try {
        params = StormParametersOf(plan.request.numbers,
                                   [&](const std::string& message) { plan.messages.push_back(message); });
    } catch (...) {
        plan.readFailure = std::current_exception();
        return;
    }
    try {
        plan.storm = BuildStorm(params, plan.request.smoothed);
    } catch (...) {
        plan.failure = std::current_exception();
        return;
    }
    if (exports.Any())
        PlanExports(plan, exports, request, sep);
}

}  // namespace chicago
