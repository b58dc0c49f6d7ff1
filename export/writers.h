// The machine formats a storm is exported in beside the data files, by the
// command line and the result window alike: a CSV table, an EPA SWMM 5
// rainfall time series and the check against the formula.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_rows.h"
#include "generate/commands.h"
#include "platform/chunked_text.h"
#include "platform/export_file.h"

namespace chicago {

// The shortest text that reads back as exactly v, with "." as the decimal
// point: plain digits where that takes at most 24 characters, otherwise
// the exponent form (1.5e-30). A negative zero is written "0".
std::string RoundTripNumber(double v);

// Room for any text RoundTripNumberTo writes.
inline constexpr std::size_t kRoundTripMaxLength = 32;

// RoundTripNumber(v) written at out; returns the end.
char* RoundTripNumberTo(char* out, double v);

// The rain intensity in mm/h, v * 60; raises EOverflow when the product
// leaves the double range.
double IntensityPerHour(double mmPerMinute);

// The storm as a table, "," between fields, "." decimals, CR LF line ends,
// no BOM; written into file, which the caller commits. Point values:
//   minute,intensity_mm_per_min,intensity_mm_per_h,cumulative_depth_mm
// Blocks:
//   start_minute,end_minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm,cumulative_depth_mm
// One meaning a column in both layouts: depth_mm is the rain of a block
// alone, cumulative_depth_mm the running depth after the row.
// A dated storm starts every row with its ISO 8601 time (column "time").
// The rows are formatted in chunks on every usable thread (chunking: where
// the chunks fall, chosen from the length by default), the same bytes as
// a row at a time.
void WriteCsv(TExportFile& file, const TExportRows& rows, TChunking chunking = {});

// The check against the formula, one row a duration:
//   duration_min,formula_depth_mm,max_window_depth_mm,window_start_min,ratio
void WriteIdfTable(TExportFile& file, const std::vector<TIdfRow>& table);

// The time of minute k as SWMM reads it: H:MM, hours counting on past 24.
std::string SwmmTime(long long minute);

// Room for any text SwmmTimeTo writes.
inline constexpr std::size_t kSwmmTimeMaxLength = 24;

// SwmmTime(minute) written at out; returns the end.
char* SwmmTimeTo(char* out, long long minute);

inline constexpr std::string_view kDefaultSwmmName = "ChicagoStorm";

// Why a name cannot serve as a SWMM time-series name (one token of 1 to 49
// printable ASCII characters without ';' or '"'); empty when it can.
std::string SwmmNameProblem(std::string_view name);

enum class TSwmmLayout {
    ExternalFile,  // "H:MM value": a file that [TIMESERIES] names with FILE
    Inline,        // "NAME H:MM value": lines for the [TIMESERIES] section
};

// The storm as a SWMM rainfall time series in mm/h from 0:00, one value a
// row (a minute, or a block for a rain gage whose interval is the step),
// headed by ';' comment lines with the parameters and the depth; a dated
// storm's lines are "MM/DD/YYYY HH:MM value". Written into file, which the
// caller commits.
// Its rows are formatted as the CSV's are.
void WriteSwmm(TExportFile& file, const TGeneratedStorm& storm, const TExportRows& rows, std::string_view name,
               TSwmmLayout layout, TChunking chunking = {});

}  // namespace chicago
