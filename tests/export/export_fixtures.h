// The storms and rows the export tests are made of, as the generation and
// the exports make them.
#pragma once

#include "export/export_rows.h"
#include "storm/generated_storm.h"
#include "storm/running_depth.h"
#include "storm/series.h"

namespace chicago::testing {

// The storm of the texts as the generation leaves it.
inline TGeneratedStorm StormOf(const TStormTexts& texts)
{
    TGeneratedStorm storm;
    storm.parameters = ReadStormParameters(texts, nullptr, ".");
    storm.series = BuildChicagoSeries(storm.parameters);
    storm.total = RunningDepths(storm.series).back();
    return storm;
}

// The rows of the storm for the settings, with the check against the
// formula when asked for.
inline TExportRows RowsOf(const TGeneratedStorm& storm, const TExportSettings& settings, bool idfTable = false)
{
    TExportRows rows(settings);
    rows.Prepare(storm.parameters, storm.series);
    if (idfTable)
        rows.PrepareIdfTable(storm.parameters, storm.series);
    rows.Finish(storm);
    return rows;
}

}  // namespace chicago::testing
