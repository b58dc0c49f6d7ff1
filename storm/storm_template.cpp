#include "storm/storm_template.h"

#include <charconv>
#include <cmath>
#include <new>

#include "platform/errors.h"
#include "platform/one_line_text.h"
#include "numeric/extended.h"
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

// The reading of one template, line by line.
class TTemplateReader {
public:
    explicit TTemplateReader(const std::string& name) { storm_.name = name; }

    // One line (without its end), the lineNumber-th of the text.
    void Line(std::string_view line, std::int64_t lineNumber)
    {
        lineNumber_ = lineNumber;
        if (line.empty()) {
            if (blankLine_ == 0)
                blankLine_ = lineNumber;
            return;
        }
        if (blankLine_ != 0) {
            lineNumber_ = blankLine_;
            throw Fail(TMessage("an empty line inside the table"));
        }
        if (header_)
            Row(line);
        else
            Header(line);
    }

    // The template, once every line is read.
    TStormTemplate Finish();

private:
    EException Fail(TMessage problem) const
    {
        for (std::string& argument : problem.args)
            argument = OneLineText(argument);
        problem.where = storm_.name + ": line " + std::to_string(lineNumber_) + ": ";
        return EException(std::move(problem));
    }
    void Header(std::string_view line);
    void Row(std::string_view line);

    TStormTemplate storm_;
    TValueKind kind_ = TValueKind::Depth;
    bool header_ = false;
    std::int64_t lineNumber_ = 0;
    std::int64_t blankLine_ = 0;  // the first blank line; blank lines are taken only at the end
    std::int64_t previousMinute_ = 0;
    std::vector<double> values_;  // each row's value, as written
};

void TTemplateReader::Header(std::string_view line)
{
    std::string_view one, two;
    if (!FirstTwoFields(line, one, two) || one != "minute")
        throw Fail(TMessage("the first line must name the columns: minute,depth_mm (or intensity_mm_per_min, "
                            "intensity_mm_per_h)"));
    if (two == "depth_mm")
        kind_ = TValueKind::Depth;
    else if (two == "intensity_mm_per_min")
        kind_ = TValueKind::IntensityPerMinute;
    else if (two == "intensity_mm_per_h")
        kind_ = TValueKind::IntensityPerHour;
    else
        throw Fail(TMessage("the second column must be depth_mm, intensity_mm_per_min or intensity_mm_per_h, not '%1'",
                            {std::string(two)}));
    header_ = true;
}

void TTemplateReader::Row(std::string_view line)
{
    std::string_view one, two;
    if (!FirstTwoFields(line, one, two))
        throw Fail(TMessage("a row needs a minute and a value"));
    std::int64_t minute = 0;
    const auto parsed = std::from_chars(one.data(), one.data() + one.size(), minute);
    if (parsed.ec != std::errc() || parsed.ptr != one.data() + one.size() || minute < 0)
        throw Fail(TMessage("the minute '%1' is not a whole number of minutes, 0 or more", {std::string(one)}));
    double value = 0;
    try {
        value = ParseNumberText(two, ".");
    } catch (const EException&) {
        throw Fail(TMessage("'%1' is not a number", {std::string(two)}));
    }
    if (value < 0)
        throw Fail(TMessage("negative rain %1 at minute %2", {Shortest(value), std::to_string(minute)}));
    if (values_.empty()) {
        storm_.firstMinute = minute;
    } else {
        const std::int64_t spacing = minute - previousMinute_;
        if (spacing < 1)
            throw Fail(TMessage("minute %1 does not follow minute %2",
                                {std::to_string(minute), std::to_string(previousMinute_)}));
        if (values_.size() == 1)
            storm_.spacing = spacing;
        else if (spacing != storm_.spacing)
            throw Fail(TMessage("minute %1 breaks the spacing of %2 minutes",
                                {std::to_string(minute), std::to_string(storm_.spacing)}));
    }
    previousMinute_ = minute;
    try {
        values_.push_back(value);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
}

TStormTemplate TTemplateReader::Finish()
{
    if (!header_) {
        lineNumber_ = 1;
        throw Fail(TMessage("the file is empty; the first line must name the columns: minute,depth_mm"));
    }
    if (values_.empty())
        throw EException(TMessage("no rows of rain below the column names", {}, storm_.name + ": "));
    if (values_.size() == 1)
        storm_.spacing = 1;

    // Each row's rain spread evenly over its minutes.
    const std::int64_t s = storm_.spacing;
    const auto rows = static_cast<std::int64_t>(values_.size());
    if (rows > (std::int64_t{1} << 31) / s)
        throw EException(TMessage("the template is too long", {}, storm_.name + ": "));
    try {
        storm_.minutes.reserve(static_cast<std::size_t>(rows * s));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    for (const double value : values_) {
        double perMinute = value;
        if (kind_ == TValueKind::Depth)
            perMinute = ext::StoreDouble(ext::Div(value, static_cast<Extended>(s)));
        else if (kind_ == TValueKind::IntensityPerHour)
            perMinute = ext::StoreDouble(ext::Div(value, 60));
        storm_.minutes.insert(storm_.minutes.end(), static_cast<std::size_t>(s), perMinute);
    }
    return std::move(storm_);
}

}  // namespace

TStormTemplate ParseStormTemplate(std::string_view text, const std::string& name)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    TTemplateReader reader(name);
    std::int64_t lineNumber = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        reader.Line(Trim(text.substr(pos, end - pos)), ++lineNumber);
        pos = end + 1;
    }
    return reader.Finish();
}

}  // namespace chicago
