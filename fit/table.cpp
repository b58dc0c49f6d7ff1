#include "fit/table.h"

#include <cmath>
#include <cstdio>

#include "platform/one_line_text.h"
#include "platform/usage_error.h"
#include "storm/number_text.h"

namespace chicago::fit {

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}  // namespace

std::string QuotedCell(std::string_view cell)
{
    std::string quoted = "'";
    quoted += OneLineText(cell);
    quoted += '\'';
    return quoted;
}

std::optional<double> Prefixed(std::string_view cell, char prefix)
{
    if (cell.size() < 2 || (cell[0] != prefix && cell[0] != prefix - 'a' + 'A'))
        return std::nullopt;
    return ParseCell(cell.substr(1));
}

void Fail(const std::string& name, std::size_t row, std::size_t column, std::string_view header,
          const std::string& what)
{
    std::string message = name + ": row " + std::to_string(row);
    if (column > 0) {
        message += ", column " + std::to_string(column);
        if (!header.empty())
            message += " (" + OneLineText(header) + ")";
    }
    throw TUsageError(message + ": " + what);
}

std::vector<std::string_view> TextLines(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    while (!lines.empty() && Trim(lines.back()).empty())
        lines.pop_back();
    return lines;
}

std::vector<std::string> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> cells;
    while (true) {
        const std::size_t comma = line.find(',');
        std::string_view cell = Trim(line.substr(0, comma));
        if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"')
            cell = Trim(cell.substr(1, cell.size() - 2));
        cells.emplace_back(cell);
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    return cells;
}

std::optional<double> ParseCell(std::string_view text)
{
    try {
        return ParseNumberText(Trim(text), ".");
    } catch (const EException&) {
        return std::nullopt;
    }
}

std::string ShortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

namespace {

// Whether the header's first cell begins a table of rows of return periods
// (P) rather than of durations (duration_min).
bool RowsArePeriods(const std::vector<std::string>& header, const std::string& name)
{
    if (EqualsNoCase(header[0], "P"))
        return true;
    if (!EqualsNoCase(header[0], "duration_min"))
        Fail(name, 1, 1, {},
             "the header begins with " + QuotedCell(header[0]) +
                 ": a table begins with P (rows of return periods: P,d5,d10,...) or with duration_min "
                 "(rows of durations: duration_min,P2,P3,...)");
    return false;
}

// The header's durations (d5, d10, ...) or periods (P2, P3, ...).
std::vector<double> ColumnKeys(const std::vector<std::string>& header, bool rowsArePeriods, const std::string& name)
{
    const char prefix = rowsArePeriods ? 'd' : 'p';
    const char* what = rowsArePeriods ? "duration" : "return period";
    std::vector<double> columnKeys;
    for (std::size_t c = 1; c < header.size(); ++c) {
        const std::optional<double> key = Prefixed(header[c], prefix);
        if (!key)
            Fail(name, 1, c + 1, header[c],
                 std::string("a ") + what + " header is " + (rowsArePeriods ? "d" : "P") +
                     " and its number (" + (rowsArePeriods ? "d5" : "P2") + "), not " + QuotedCell(header[c]));
        if (*key <= 0)
            Fail(name, 1, c + 1, header[c], std::string("the ") + what + " must be positive");
        if (!columnKeys.empty() && *key <= columnKeys.back())
            Fail(name, 1, c + 1, header[c],
                 std::string("the ") + what + "s must increase: " + ShortNumber(*key) + " after " +
                     ShortNumber(columnKeys.back()));
        columnKeys.push_back(*key);
    }
    if (columnKeys.empty())
        Fail(name, 1, 0, {}, "the header names no column of values");
    return columnKeys;
}

// The rows below the header: each row's key (its period or duration) and
// its values, [row][column].
struct TRows {
    std::vector<double> keys;
    std::vector<std::vector<double>> values;
};

TRows ReadRows(const std::vector<std::string_view>& lines, const std::vector<std::string>& header,
               bool rowsArePeriods, const std::string& name)
{
    TRows rows;
    const char* rowWhat = rowsArePeriods ? "return period" : "duration";
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::size_t row = r + 1;
        const std::vector<std::string> cells = SplitCsvLine(lines[r]);
        if (cells.size() == 1 && cells[0].empty())
            Fail(name, row, 0, {}, "the row is empty");
        if (cells.size() != header.size())
            Fail(name, row, 0, {},
                 "the row has " + std::to_string(cells.size()) + " cells, the header " +
                     std::to_string(header.size()));
        std::vector<double> rowValues;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string& columnName = header[c];
            const std::optional<double> value = ParseCell(cells[c]);
            if (!value)
                Fail(name, row, c + 1, columnName, QuotedCell(cells[c]) + " is not a number");
            if (*value <= 0)
                Fail(name, row, c + 1, columnName, QuotedCell(cells[c]) + " is not positive");
            if (c == 0) {
                if (!rows.keys.empty() && *value <= rows.keys.back())
                    Fail(name, row, c + 1, columnName,
                         std::string("the ") + rowWhat + "s must increase: " + ShortNumber(*value) + " after " +
                             ShortNumber(rows.keys.back()));
                rows.keys.push_back(*value);
            } else {
                rowValues.push_back(*value);
            }
        }
        rows.values.push_back(std::move(rowValues));
    }
    if (rows.keys.empty())
        Fail(name, 2, 0, {}, "the table has no row of values");
    return rows;
}

}  // namespace

TTable ParseTable(std::string_view text, TFormulaUnit unit, const std::string& name)
{
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.empty())
        throw TUsageError(name + ": the table is empty");
    const std::vector<std::string> header = SplitCsvLine(lines[0]);
    const bool rowsArePeriods = RowsArePeriods(header, name);
    const std::vector<double> columnKeys = ColumnKeys(header, rowsArePeriods, name);
    const TRows rows = ReadRows(lines, header, rowsArePeriods, name);

    TTable table;
    table.periods = rowsArePeriods ? rows.keys : columnKeys;
    table.durations = rowsArePeriods ? columnKeys : rows.keys;
    if (table.durations.size() < 4 || table.periods.size() < 3)
        throw TUsageError(name + ": the table has " + std::to_string(table.durations.size()) + " durations and " +
                          std::to_string(table.periods.size()) +
                          " return periods; a fit needs at least 4 durations and 3 return periods");
    table.intensity.assign(table.periods.size(), std::vector<double>(table.durations.size()));
    for (std::size_t p = 0; p < table.periods.size(); ++p)
        for (std::size_t d = 0; d < table.durations.size(); ++d) {
            const double value = rowsArePeriods ? rows.values[p][d] : rows.values[d][p];
            double i = value;
            if (unit == TFormulaUnit::Millimetres)
                i = value / table.durations[d];
            else if (unit == TFormulaUnit::LitresPerSecondHectare)
                i = value / kQPerIntensity;
            table.intensity[p][d] = i;
        }
    return table;
}

std::string TableCsv(const TTable& table)
{
    std::string text = "duration_min";
    for (const double p : table.periods)
        text += ",P" + ShortNumber(p);
    text += "\n";
    char cell[40];
    for (std::size_t d = 0; d < table.durations.size(); ++d) {
        text += ShortNumber(table.durations[d]);
        for (std::size_t p = 0; p < table.periods.size(); ++p) {
            std::snprintf(cell, sizeof cell, ",%.6f", table.intensity[p][d]);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

}  // namespace chicago::fit
