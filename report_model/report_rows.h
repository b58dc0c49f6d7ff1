// What the design report shows: the storm's point values and its blocks, as
// the exports write them (scaled), each with its check against the formula,
// and the report made of them for the renderer (report/design_report.h),
// which the command line reaches through the picture module.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "export/export_rows.h"
#include "formula/formula.h"
#include "report_model/report_info.h"
#include "platform/errors.h"
#include "storm/generated_storm.h"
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

// Which choice a report cannot be made with: its blocks (the storm's
// duration or the step), or listing every block.
enum class TReportSetting { Blocks, AllBlocks };

// A report that cannot be made; message() says why, without naming the
// setting (each front end names it its own way).
class EReportSetting : public EException {
public:
    EReportSetting(TReportSetting setting, TMessage problem) : EException(std::move(problem)), setting_(setting) {}
    TReportSetting setting() const noexcept { return setting_; }

private:
    TReportSetting setting_;
};

// The report's step (ReportStep) for a storm of T minutes, typed as tText,
// checked: EReportSetting where T allows no blocks, or where allBlocks asks
// for more blocks than a report lists (kReportMostBlocks).
std::int64_t CheckedReportStep(const TExportSettings& settings, double T, std::string_view tText, bool allBlocks);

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
    // The formula's q and i at the standard durations up to T
    // (BuildIntensityTable), made by Prepare.
    const std::vector<TIntensityRow>& IntensityTable() const { return intensityTable_; }

private:
    TExportRows ownPoints_, ownBlocks_;
    std::vector<TIntensityRow> intensityTable_;
    TExportRows* points_;
    TExportRows* blocks_;
};

// A text of UTF-8 bytes, not necessarily ended by a NUL.
struct TReportText {
    const char* data = nullptr;
    std::size_t size = 0;

    std::string_view View() const { return {data, size}; }
};

// The sign-off and the basis of r (TReportInfo) as the report views them;
// an empty date is the day of the report's creation date.
struct TReportSignOffText {
    TReportText project, organisation, preparedBy, checkedBy, approvedBy, number, date, rBasis;
};

// Writes the clock time of a minute of a dated storm, "YYYY-MM-DD HH:MM",
// into buffer (of size bytes) and returns its length.
using TReportClockTime = std::size_t (*)(const void* context, std::int64_t minute, char* buffer, std::size_t size);

// Everything the report shows, as views into what the front end holds. Its
// layout is plain data (pointers, counts, numbers), so that it reaches the
// renderer as it is, through the command line's picture module too.
struct TDesignReport {
    TReportText version;                 // the program's version, "1.0.0"
    TReportText texts[7];                // A b c n P T r as typed
    TStormParameters parameters;         // as read from them
    TReportText decimalSeparator;        // the regional separator the numbers are written with
    TReportText summary;                 // the summary sentence
    double summaryTotal = 0;             // mm, the depth of the summary sentence
    bool smoothed = false;               // the point values have their peak smoothed

    double scale = 1;                    // F: every value below is already times F
    // The clock time of a minute for a dated storm; null for a storm
    // without a start.
    TReportClockTime clockTime = nullptr;
    const void* clockContext = nullptr;

    const double* points = nullptr;      // mm/min at minutes 0..DurationMinutes
    std::size_t pointCount = 0;
    double pointTotal = 0;               // mm, their sum
    const TIdfRow* pointCheck = nullptr; // the check of the point values (step 1)
    std::size_t pointCheckCount = 0;

    std::int64_t step = 5;                    // minutes a block
    const double* blockIntensity = nullptr;   // mm/min, block k from minute k*step
    const double* blockDepth = nullptr;       // mm
    const double* blockCumulative = nullptr;  // mm after the block
    std::size_t blockCount = 0;
    const TIdfRow* blockCheck = nullptr;      // the check of the blocks (its rows include d = T)
    std::size_t blockCheckCount = 0;

    bool allBlocks = false;              // list every block, up to kReportMostBlocks

    TStormPattern pattern = TStormPattern::Chicago;  // the blocks' pattern
    TReportText templateName;            // the same-frequency storm's template file, as given

    TReportSignOffText info;             // the sign-off and the basis of r
    // The formula file's coefficients the storm was made with, naming their
    // source and form; null for A b c n typed by hand.
    const TResolvedFormula* formula = nullptr;
    const TReportText* warnings = nullptr;  // in Chinese, for the box of the first page
    std::size_t warningCount = 0;
    const TIntensityRow* intensityTable = nullptr;  // the formula's q and i at the standard durations up to T
    std::size_t intensityCount = 0;

    std::span<const double> Points() const { return {points, pointCount}; }
    std::span<const TIdfRow> PointCheck() const { return {pointCheck, pointCheckCount}; }
    std::span<const double> BlockIntensity() const { return {blockIntensity, blockCount}; }
    std::span<const double> BlockDepth() const { return {blockDepth, blockCount}; }
    std::span<const double> BlockCumulative() const { return {blockCumulative, blockCount}; }
    std::span<const TIdfRow> BlockCheck() const { return {blockCheck, blockCheckCount}; }
    std::span<const TReportText> Warnings() const { return {warnings, warningCount}; }
    std::span<const TIntensityRow> IntensityTable() const { return {intensityTable, intensityCount}; }
    bool Dated() const { return clockTime != nullptr; }
    // The clock time of minute, "YYYY-MM-DD HH:MM"; empty for a storm
    // without a start.
    std::string ClockTime(std::int64_t minute) const;
};
static_assert(std::is_standard_layout_v<TDesignReport> && std::is_trivially_copyable_v<TDesignReport>);
static_assert(std::is_standard_layout_v<TIdfRow> && std::is_trivially_copyable_v<TIdfRow>);
static_assert(std::is_standard_layout_v<TIntensityRow> && std::is_trivially_copyable_v<TIntensityRow>);

// A block table longer than this many blocks keeps its first and last
// page, with a line saying how many blocks lie between, unless allBlocks
// asks for every one.
inline constexpr std::size_t kReportListedBlocks = 1440;

// The most blocks a report lists with allBlocks (about 1 900 pages);
// a longer storm's table is cut as above.
inline constexpr std::size_t kReportMostBlocks = 100000;

// The report of a storm from its rows: texts A b c n P T r as typed,
// summary the summary sentence, version the program's. It views rows,
// storm, texts, summary, the separator and the version, which must outlive
// it.
TDesignReport DesignReportOf(const TReportRows& rows, const TGeneratedStorm& storm,
                             const TStormTexts& texts, std::string_view summary,
                             std::string_view decimalSeparator, std::string_view version, bool allBlocks);

// What a report says beside the storm's rows: the sign-off, the formula
// and the run's warnings, held for as long as the reports it is attached to
// view it.
class TReportContext {
public:
    // formula: the formula file's, none for A b c n typed by hand; warnings:
    // the run's, in Chinese (ReportWarnings).
    TReportContext(TReportInfo info, std::optional<TResolvedFormula> formula, std::vector<std::string> warnings);
    TReportContext(const TReportContext&) = delete;
    TReportContext& operator=(const TReportContext&) = delete;

    // Points report's sign-off, formula and warnings at this.
    void AttachTo(TDesignReport& report) const;

private:
    TReportInfo info_;
    std::optional<TResolvedFormula> formula_;
    std::vector<std::string> warnings_;
    std::vector<TReportText> warningTexts_;
};

}  // namespace chicago
