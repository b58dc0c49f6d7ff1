// What the design report shows: the storm's point values and its blocks, as
// the exports write them (scaled), each with its check against the formula,
// and the report made of them for the renderer (chart/design_report.h),
// which the command line reaches through the picture module.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_rows.h"
#include "export/formula_source.h"
#include "export/report_info.h"
#include "generate/commands.h"
#include "storm/idf_table.h"
#include "storm/intensity_table.h"
#include "storm/parameters.h"
#include "storm/series.h"

namespace chicago {

// The block the report's table and hyetograph are made of: the step of the
// exports where one is given, otherwise 5 minutes, or 1 minute where T is
// no multiple of 5. Empty where T is no whole number of minutes (no blocks
// at all).
std::optional<std::int64_t> ReportStep(const TExportSettings& settings, double T);

// Why a storm of duration T has no report (where ReportStep finds no
// step), naming T as `typedT` shows it: a T below 1 minute, or one that is
// no whole number of minutes.
std::string ReportDurationProblem(double T, std::string_view typedT);

class TReportRows {
public:
    // settings as for the exports; step, the report's (ReportStep).
    TReportRows(const TExportSettings& settings, std::int64_t step);
    TReportRows(const TReportRows&) = delete;
    TReportRows& operator=(const TReportRows&) = delete;

    // Before the data files: the blocks, the scaled values and both checks;
    // each block in mm/h must stay in range, as in the CSV. `shared`, the
    // run's own export rows where it has them, is used for what it holds
    // (the point values, or blocks of the report's step) and given its check
    // where it lacks one. Raises the first fault.
    void Prepare(const TStormParameters& params, const TRainSeries& series, TExportRows* shared = nullptr);

    // Takes the storm the generation returned.
    void Finish(const TGeneratedStorm& storm);

    const TExportRows& Points() const { return *points_; }
    const TExportRows& Blocks() const { return *blocks_; }

private:
    TExportRows ownPoints_, ownBlocks_;
    TExportRows* points_;
    TExportRows* blocks_;
};

// Everything the report shows, as views into what the front end holds.
struct TDesignReport {
    std::string_view version;                // the program's version, "1.0.0"
    std::array<std::string_view, 7> texts;   // A b c n P T r as typed
    TStormParameters parameters;             // as read from them
    std::string_view decimalSeparator;       // the regional separator the numbers are written with
    std::string_view summary;                // the summary sentence
    double summaryTotal = 0;                 // mm, the depth of the summary sentence
    bool smoothed = false;                   // the point values have their peak smoothed

    double scale = 1;                        // F: every value below is already times F
    // The clock time of a minute, "YYYY-MM-DD HH:MM", for a dated storm;
    // empty for a storm without a start.
    std::function<std::string(std::int64_t minute)> clockTime;

    std::span<const double> points;          // mm/min at minutes 0..DurationMinutes
    double pointTotal = 0;                   // mm, their sum
    std::span<const TIdfRow> pointCheck;     // the check of the point values (step 1)

    std::int64_t step = 5;                   // minutes a block
    std::span<const double> blockIntensity;  // mm/min, block k from minute k*step
    std::span<const double> blockDepth;      // mm
    std::span<const double> blockCumulative; // mm after the block
    std::span<const TIdfRow> blockCheck;     // the check of the blocks (its rows include d = T)

    bool allBlocks = false;                  // list every block, up to kReportMostBlocks

    std::vector<TIntensityRow> intensityTable;  // the formula's q and i at the standard durations up to T
    TReportInfo info;                        // the sign-off fields and the basis of r
    TFormulaSource source;                   // where the formula comes from; unknown: as typed
    std::vector<std::string> warnings;       // in Chinese, for the box of the first page
};

// A block table longer than this many blocks keeps its first and last
// page, with a line saying how many blocks lie between, unless allBlocks
// asks for every one.
inline constexpr std::size_t kReportListedBlocks = 1440;

// The most blocks a report lists with allBlocks (about 1 900 pages);
// a longer storm's table is cut as above.
inline constexpr std::size_t kReportMostBlocks = 100000;

// The report of a storm from its rows: texts A b c n P T r as typed,
// summary the summary sentence, version the program's. It views rows,
// storm, texts and summary, which must outlive it.
TDesignReport DesignReportOf(const TReportRows& rows, const TGeneratedStorm& storm,
                             const std::array<std::string, 7>& texts, std::string_view summary,
                             std::string_view decimalSeparator, std::string_view version, bool allBlocks);

}  // namespace chicago
