// The numbers of the machine exports: the shortest text that reads back
// exactly, the intensities in mm/h, the clock time of a row, each written
// straight into a row's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "export/export_rows.h"

namespace chicago {

// The shortest text that reads back as exactly v, with "." as the decimal
// point: plain digits where that takes at most 24 characters, otherwise
// the exponent form (1.5e-30). A negative zero is written "0".
std::string RoundTripNumber(double v);

// Room for any text RoundTripNumberTo writes.
inline constexpr std::size_t kRoundTripMaxLength = 32;

// RoundTripNumber(v) written at out; returns the end. It may write past
// the end, but never past kRoundTripMaxLength bytes from out.
char* RoundTripNumberTo(char* out, double v);

// Room for any integer IntegerTo writes.
inline constexpr std::size_t kIntegerMaxLength = 20;

// The decimal digits of value (a '-' before a negative one) at out;
// returns the end.
char* IntegerTo(char* out, std::int64_t value);

// The rain intensity in mm/h, v * 60; raises EOverflow when the product
// leaves the double range.
double IntensityPerHour(double mmPerMinute);

// The clock time of row k's start for a dated storm, in the writer's
// format (SwmmDateTimeTo, IsoDateTimeTo; kStormTimeLength bytes), written
// at out; returns the end. The whole storm was checked to end inside the
// calendar.
char* RowTimeTo(char* out, const TExportRows& rows, std::size_t k, char* (*format)(char*, const TStormTime&));

}  // namespace chicago
