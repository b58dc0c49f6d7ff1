// The design report (设计计算书) of a storm: its formula with the
// coefficients put in, its parameters and results, the hyetograph, the
// check against the formula and the table of its blocks, on A4 pages as a
// vector PDF with its fonts embedded. What the engineer files and the
// checker signs.
//
// The renderer only lays out what it is given: the front end computes the
// storm, its blocks and its checks once (export/report_rows.h) and hands
// them in as they are exported, so that the report and the exports say the
// same. The header uses no Qt, so that the command line, which links none,
// can share its limits; it reaches the renderer through the picture module.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "storm/idf_table.h"
#include "storm/parameters.h"

namespace chicago {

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
};

// A block table longer than this many blocks keeps its first and last
// page, with a line saying how many blocks lie between, unless allBlocks
// asks for every one.
inline constexpr std::size_t kReportListedBlocks = 1440;

// The most blocks a report lists with allBlocks (about 1 900 pages);
// a longer storm's table is cut as above.
inline constexpr std::size_t kReportMostBlocks = 100000;

// The report as the bytes of a PDF file, the same for the same report but
// for the creation date `creationTime` (seconds since 1970, UTC; see
// ReportCreationTime in chart/report_document.h). Raises std::bad_alloc
// when memory runs out.
std::string DesignReportPdf(const TDesignReport& report, std::int64_t creationTime);

}  // namespace chicago
