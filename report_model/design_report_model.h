// The design report of a storm, as plain data for the pages that lay it
// out (report/design_report.h), which the command line reaches through
// the picture module: built once, by BuildDesignReport, from the storm,
// its rows and what the front end gives beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "formula/formula.h"
#include "report_model/report_info.h"
#include "report_model/report_rows.h"
#include "report_model/storm_warnings.h"
#include "storm/generated_storm.h"
#include "storm/idf_table.h"
#include "storm/intensity_table.h"
#include "storm/parameters.h"

namespace chicago {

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

// What a front end gives for its report beside the storm and its rows.
struct TDesignReportInput {
    TStormTexts texts{};           // A b c n P T r as typed
    std::string summary{};         // the summary sentence
    std::string decimalSeparator{};  // the regional one the numbers are written with
    std::string version{};         // the program's, "1.0.0"
    bool allBlocks = false;        // list every block, up to kReportMostBlocks
    TReportInfo info{};            // the sign-off and the basis of r
    // The formula file's coefficients the storm was made with; none for
    // A b c n typed by hand.
    std::optional<TResolvedFormula> formula{};
    // The run's warnings (the ones the command line gives on standard
    // error): an A of the size of mm/min, where the front end warns of it,
    // and the negative rain of the storm.
    std::optional<TMmPerMinuteA> mmPerMinuteA{};
    std::optional<TNegativeRain> negativeRain{};
};

// A design report built: the plain-data report and everything it views
// but the storm and its rows, which must outlive it.
class TDesignReportModel {
public:
    TDesignReportModel(const TDesignReportModel&) = delete;
    TDesignReportModel& operator=(const TDesignReportModel&) = delete;

    const TDesignReport& Report() const { return report_; }

private:
    friend TDesignReportModel BuildDesignReport(const TReportRows&, const TGeneratedStorm&, TDesignReportInput);
    TDesignReportModel(const TReportRows& rows, const TGeneratedStorm& storm, TDesignReportInput input);

    TDesignReportInput input_;
    std::vector<std::string> warnings_;  // in Chinese (ReportWarnings)
    std::vector<TReportText> warningTexts_;
    TDesignReport report_;
};

// The report of storm from its rows (prepared and finished) and input,
// for both front ends.
TDesignReportModel BuildDesignReport(const TReportRows& rows, const TGeneratedStorm& storm, TDesignReportInput input);

}  // namespace chicago
