// The machine formats the command line writes beside the data files: a CSV
// table and an EPA SWMM 5 rainfall time series.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generate/commands.h"
#include "platform/export_file.h"

namespace chicago {

// The shortest text that reads back as exactly v, with "." as the decimal
// point: plain digits where that takes at most 24 characters, otherwise
// the exponent form (1.5e-30). A negative zero is written "0".
std::string RoundTripNumber(double v);

// The rain intensity in mm/h, v * 60; raises EOverflow when the product
// leaves the double range.
double IntensityPerHour(double mmPerMinute);

// "minute,intensity_mm_per_min,intensity_mm_per_h,depth_mm", then one row a
// minute; CR LF line ends, no BOM. The storm must carry its running depths.
// Writes into file, which the caller commits.
void WriteCsv(TExportFile& file, const TGeneratedStorm& storm);

// The time of minute k as SWMM reads it: H:MM, hours counting on past 24.
std::string SwmmTime(long long minute);

inline constexpr std::string_view kDefaultSwmmName = "ChicagoStorm";

// Why a name cannot serve as a SWMM time-series name (one token of 1 to 49
// printable ASCII characters without ';' or '"'); empty when it can.
std::string SwmmNameProblem(std::string_view name);

enum class TSwmmLayout {
    ExternalFile,  // "H:MM value": a file that [TIMESERIES] names with FILE
    Inline,        // "NAME H:MM value": lines for the [TIMESERIES] section
};

// The storm as a SWMM rainfall time series in mm/h from 0:00 in one-minute
// steps, headed by ';' comment lines with the parameters and the depth.
// Writes into file, which the caller commits.
void WriteSwmm(TExportFile& file, const TGeneratedStorm& storm, std::string_view name, TSwmmLayout layout);

}  // namespace chicago
