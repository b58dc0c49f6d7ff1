// The numbers of the machine exports: the shortest text that reads back
// exactly, the intensities in mm/h, the clock time of a row.
#pragma once

#include <cstddef>
#include <string>

#include "export/export_rows.h"

namespace chicago {

// The shortest text that reads back as exactly v, with "." as the decimal
// point: plain digits where that takes at most 24 characters, otherwise
// the exponent form (1.5e-30). A negative zero is written "0".
std::string RoundTripNumber(double v);

// The rain intensity in mm/h, v * 60; raises EOverflow when the product
// leaves the double range.
double IntensityPerHour(double mmPerMinute);

// The clock time of row k's start for a dated storm, in the writer's
// format (the whole storm was checked to end inside the calendar).
std::string RowTime(const TExportRows& rows, std::size_t k, std::string (*format)(const TStormTime&));

}  // namespace chicago
