#include "storm/storm_template.h"

#include <charconv>
#include <cmath>
#include <new>

#include "platform/errors.h"
#include "platform/extended.h"
#include "storm/number_text.h"

namespace chicago {

namespace {

enum class TValueKind { Depth, IntensityPerMinute, IntensityPerHour };

std::string Shortest(double x)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, x);
    return std::string(text, result.ptr);
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The first two fields of a line; false when it has fewer.
bool FirstTwoFields(std::string_view line, std::string_view& one, std::string_view& two)
{
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos)
        return false;
    one = Trim(line.substr(0, comma));
    std::string_view rest = line.substr(comma + 1);
    two = Trim(rest.substr(0, rest.find(',')));
    return true;
}

}  // namespace

TStormTemplate ParseStormTemplate(std::string_view text, const std::string& name)
{
    TStormTemplate storm;
    storm.name = name;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    std::int64_t lineNumber = 0;
    const auto fail = [&](const std::string& problem) -> EException {
        return EException(name + ": line " + std::to_string(lineNumber) + ": " + problem);
    };

    TValueKind kind = TValueKind::Depth;
    bool header = false;
    std::int64_t rows = 0, previousMinute = 0;
    std::vector<double> values;  // mm a minute of each row
    std::size_t pos = 0;
    // Blank lines are taken only at the end.
    std::int64_t blankLine = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNumber;
        if (line.empty()) {
            if (blankLine == 0)
                blankLine = lineNumber;
            continue;
        }
        if (blankLine != 0) {
            lineNumber = blankLine;
            throw fail("an empty line inside the table");
        }
        std::string_view one, two;
        if (!header) {
            if (!FirstTwoFields(line, one, two) || one != "minute")
                throw fail("the first line must name the columns: minute,depth_mm (or intensity_mm_per_min, "
                           "intensity_mm_per_h)");
            if (two == "depth_mm")
                kind = TValueKind::Depth;
            else if (two == "intensity_mm_per_min")
                kind = TValueKind::IntensityPerMinute;
            else if (two == "intensity_mm_per_h")
                kind = TValueKind::IntensityPerHour;
            else
                throw fail("the second column must be depth_mm, intensity_mm_per_min or intensity_mm_per_h, not '" +
                           std::string(two) + "'");
            header = true;
            continue;
        }
        if (!FirstTwoFields(line, one, two))
            throw fail("a row needs a minute and a value");
        std::int64_t minute = 0;
        const auto parsed = std::from_chars(one.data(), one.data() + one.size(), minute);
        if (parsed.ec != std::errc() || parsed.ptr != one.data() + one.size() || minute < 0)
            throw fail("the minute '" + std::string(one) + "' is not a whole number of minutes, 0 or more");
        double value = 0;
        try {
            value = ParseNumberText(two, ".");
        } catch (const EException&) {
            throw fail("'" + std::string(two) + "' is not a number");
        }
        if (value < 0)
            throw fail("negative rain " + Shortest(value) + " at minute " + std::to_string(minute));
        if (rows == 0) {
            storm.firstMinute = minute;
        } else {
            const std::int64_t spacing = minute - previousMinute;
            if (spacing < 1)
                throw fail("minute " + std::to_string(minute) + " does not follow minute " +
                           std::to_string(previousMinute));
            if (rows == 1)
                storm.spacing = spacing;
            else if (spacing != storm.spacing)
                throw fail("minute " + std::to_string(minute) + " breaks the spacing of " +
                           std::to_string(storm.spacing) + " minutes");
        }
        previousMinute = minute;
        try {
            values.push_back(value);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
        ++rows;
    }
    if (!header) {
        lineNumber = 1;
        throw fail("the file is empty; the first line must name the columns: minute,depth_mm");
    }
    if (rows == 0)
        throw EException(name + ": no rows of rain below the column names");
    if (rows == 1)
        storm.spacing = 1;

    const std::int64_t s = storm.spacing;
    if (rows > (std::int64_t{1} << 31) / s)
        throw EException(name + ": the template is too long");
    try {
        storm.minutes.reserve(static_cast<std::size_t>(rows * s));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (const double value : values) {
        double perMinute = value;
        if (kind == TValueKind::Depth)
            perMinute = ext::StoreDouble(ext::Div(value, static_cast<Extended>(s)));
        else if (kind == TValueKind::IntensityPerHour)
            perMinute = ext::StoreDouble(ext::Div(value, 60));
        storm.minutes.insert(storm.minutes.end(), static_cast<std::size_t>(s), perMinute);
    }
    return storm;
}

}  // namespace chicago
