// A city's table of storm intensities: for every return period P (years)
// and duration t (minutes), the intensity in mm/min. Read from CSV in either
// layout, from depths (TFormulaUnit::Millimetres), intensities or q.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/forms.h"
#include "storm/parameters.h"

namespace chicago::fit {

// The official constant between q in L/(s·ha) and i in mm/min: i = q/167,
// the storm's own.
inline constexpr double kQPerIntensity = kLitresPerHectareSecondInMmPerMinute;

struct TTable {
    std::vector<double> durations;  // minutes, increasing
    std::vector<double> periods;    // years, increasing
    std::vector<std::vector<double>> intensity;  // [period][duration], mm/min
};

// Reads a table laid out as rows of return periods (header P,d5,d10,...) or
// rows of durations (header duration_min,P2,P3,...). Every value must be a
// positive number, the durations and the periods must increase, and there
// must be at least 4 durations and 3 periods; a table that breaks a rule
// is a TUsageError naming `name`, the row and the column.
TTable ParseTable(std::string_view text, TFormulaUnit unit, const std::string& name);

// The fields of one CSV line, split at commas, spaces and surrounding
// double quotes trimmed.
std::vector<std::string> SplitCsvLine(std::string_view line);

// The lines of a text, without their CR LF or LF ends and without a UTF-8
// byte-order mark; trailing empty lines dropped.
std::vector<std::string_view> TextLines(std::string_view text);

// A number text as a CSV cell holds it ("12.5", "1e3"), or nothing: the
// command line's rule for a number (storm/number_text.h, with "." for the
// separator) after the spaces and tabs around it, so "1e" is 1 here as in
// a template and on the command line.
std::optional<double> ParseCell(std::string_view text);

// A cell as a message quotes it: in single quotes, on one line
// (platform/one_line_text.h).
std::string QuotedCell(std::string_view cell);

// The number after a one-letter prefix (either case) of a header cell:
// "d5" -> 5, "P2" -> 2; nothing for another prefix or no number.
std::optional<double> Prefixed(std::string_view cell, char prefix);

// Throws the TUsageError of a CSV file's row, or of one of its cells:
// "NAME: row 3, column 2 (d10): WHAT" (column 0: the row; header empty:
// no header named).
[[noreturn]] void Fail(const std::string& name, std::size_t row, std::size_t column, std::string_view header,
                       const std::string& what);

// A number in shortest form for messages and headers ("5", "2.5").
std::string ShortNumber(double value);

// Writes the table as CSV, rows of durations (duration_min,P2,...), values
// in mm/min with 6 decimals.
std::string TableCsv(const TTable& table);

}  // namespace chicago::fit
