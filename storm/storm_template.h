// A typical observed storm, read from CSV text, as the template of a
// same-frequency design storm.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chicago {

// The template minute by minute: element m is the rain in mm of the minute
// [m, m + 1) counted from the template's first row.
struct TStormTemplate {
    std::string name;              // what messages call it: the file's name
    std::int64_t firstMinute = 0;  // the minute of the first row, as written
    std::int64_t spacing = 0;      // minutes between rows
    std::vector<double> minutes;   // mm a minute
};

// Reads the template from CSV text:
//   minute,depth_mm               (or intensity_mm_per_min, intensity_mm_per_h)
//   0,0.2
//   5,0.6
//   ...
// The first line names the columns; the first must be "minute", the second
// says what the values are: depth_mm the rain of the row's interval, mm;
// intensity_mm_per_min or intensity_mm_per_h its mean intensity. Further
// columns are left aside, so the point CSV this program writes
// (minute,intensity_mm_per_min,...) is a template too. Each row's minute is
// a whole number, the rows evenly spaced s >= 1 minutes apart in increasing
// order; a row's value is the rain of [minute, minute + s), spread evenly
// over its minutes:
//   per minute = depth/s = intensity_mm_per_min = intensity_mm_per_h/60
// each computed in extended precision and rounded once. Numbers are read
// with "." as the decimal separator, as the program's CSV writes them;
// lines may end in CR LF, blank lines at the end and a UTF-8 byte-order
// mark are taken.
//
// A text that breaks these rules, a negative value or a template with no
// rows raises EException with a message that begins with name and the line:
// "storm.csv: line 7: negative rain -0.1 at minute 30".
TStormTemplate ParseStormTemplate(std::string_view text, const std::string& name);

}  // namespace chicago
