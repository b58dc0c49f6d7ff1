#include "fit_cli/record_options.h"

#include <cmath>

#include "platform/usage_error.h"

namespace chicago::fit {

const TRecordOptionRow kRecordOptionRows[] = {
    {"--records", "FILE"},        {"--time-column", "NAME"}, {"--depth-column", "NAME"},
    {"--utc-offset", "+HH:MM"},   {"--max-missing", "PERCENT"}, {"--season", "MM-MM"},
    {"--durations", "LIST"},      {"--sampling", "NAME"},     {"--storm-gap", "MIN"},
    {"--per-year", "N"},          {"--estimate", "NAME"},     {"--samples", "FILE.csv"},
    {"--r-durations", "LIST"},    {"--bootstrap", "N"},       {"--station", "NAME"},
};
const std::size_t kRecordOptionRowCount = sizeof kRecordOptionRows / sizeof kRecordOptionRows[0];

std::string RecordUsageText()
{
    return "A rain record (--records FILE): a CSV of time and depth per interval, plain, .csv.xz or .csv.gz\n"
           "  --records FILE         the record: a header, then YYYY-MM-DD HH:MM and the depth in mm;\n"
           "                         an empty field or NA is missing, and so is a gap in the times\n"
           "  --time-column NAME, --depth-column NAME\n"
           "                         its columns (default: time and depth_mm, or the first two)\n"
           "  --unit mm|mm/h|mm/min  what the depth column holds (default mm)\n"
           "  --utc-offset +HH:MM    the clock whose calendar years the windows count in (default +00:00)\n"
           "  --max-missing PERCENT  a year missing more of its intervals is left out (default 10)\n"
           "  --season MM-MM         count the missing share within these months only (05-10)\n"
           "  --durations LIST       minutes, multiples of the step (default 5,10,15,20,30,45,60,90,120,150,180)\n"
           "  --sampling NAME        annual-maxima (default) or annual-multiple\n"
           "  --storm-gap MIN        annual-multiple: a dry spell that splits storms (default 120)\n"
           "  --per-year N           annual-multiple: the largest storms of each year pooled (default 8)\n"
           "  --distribution NAME    pearson3 (default), gumbel, exponential or gev\n"
           "  --estimate NAME        moments (default; gev: l-moments) or least-squares (curve fitting)\n"
           "  --samples FILE.csv     every sample: series, duration, rank, year, start time, depth\n"
           "  --r-durations LIST     the durations of the peak ratio r (default 30,60,90,120,150,180)\n"
           "  --bootstrap N          N resamples of the years: a 90 % band of the intensities (default 0)\n"
           "  --station NAME         the gauge, for the report\n";
}

namespace {

std::vector<double> Minutes(const std::string& option, const std::string& text)
{
    std::vector<double> list;
    for (const std::string& item : SplitCsvLine(text)) {
        const std::optional<double> t = ParseCell(item);
        if (!t || *t <= 0 || *t > 1440)
            throw TUsageError(option + " '" + text + "': '" + item + "' is not a duration of 1 to 1440 min");
        if (!list.empty() && *t <= list.back())
            throw TUsageError(option + " '" + text + "': the durations must increase");
        list.push_back(*t);
    }
    return list;
}

int WholeNumber(const std::string& option, const std::string& text, int least, int most)
{
    const std::optional<double> v = ParseCell(text);
    if (!v || *v != std::floor(*v) || *v < least || *v > most)
        throw TUsageError(option + " '" + text + "': a whole number from " + std::to_string(least) + " to " +
                          std::to_string(most));
    return static_cast<int>(*v);
}

int UtcOffset(const std::string& text)
{
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || !digit(1) || !digit(2) || text[3] != ':' ||
        !digit(4) || !digit(5))
        throw TUsageError("--utc-offset '" + text + "': the offset is +HH:MM or -HH:MM (+08:00)");
    const int minutes = ((text[1] - '0') * 10 + (text[2] - '0')) * 60 + (text[4] - '0') * 10 + (text[5] - '0');
    if (minutes > 14 * 60 || (text[4] - '0') > 5)
        throw TUsageError("--utc-offset '" + text + "': an offset is at most 14 hours");
    return text[0] == '-' ? -minutes : minutes;
}

TSeason Season(const std::string& text)
{
    const auto month = [&](std::size_t i) {
        return text[i] >= '0' && text[i] <= '9' && text[i + 1] >= '0' && text[i + 1] <= '9'
                   ? (text[i] - '0') * 10 + (text[i + 1] - '0')
                   : 0;
    };
    const TSeason s{text.size() == 5 ? month(0) : 0, text.size() == 5 && text[2] == '-' ? month(3) : 0};
    if (s.first < 1 || s.first > 12 || s.last < s.first || s.last > 12)
        throw TUsageError("--season '" + text + "': a season is MM-MM, the first month not after the last (05-10)");
    return s;
}

}  // namespace

bool ReadRecordOption(const std::string& name, const std::string& value, TRecordOptions& options)
{
    TRecordRequest& q = options.request;
    const bool known = name != "--records";
    if (name == "--records") {
        if (value.empty())
            throw TUsageError("--records needs a file name");
        q.path = value;
        q.label = "--records '" + value + "'";
        options.given = true;
    } else if (name == "--time-column")
        q.columns.time = value;
    else if (name == "--depth-column")
        q.columns.depth = value;
    else if (name == "--utc-offset")
        q.years.utcOffsetMinutes = UtcOffset(value);
    else if (name == "--max-missing") {
        const std::optional<double> v = ParseCell(value);
        if (!v || *v < 0 || *v > 100)
            throw TUsageError("--max-missing '" + value + "': a percentage from 0 to 100");
        q.years.maxMissing = *v / 100;
    } else if (name == "--season")
        q.years.season = Season(value);
    else if (name == "--durations") {
        q.durations = Minutes(name, value);
        if (q.durations.size() < 4)
            throw TUsageError("--durations '" + value + "': a fit needs at least 4 durations");
    } else if (name == "--r-durations")
        q.rDurations = Minutes(name, value);
    else if (name == "--sampling") {
        if (value == "annual-maxima")
            q.sampling = TSampling::AnnualMaxima;
        else if (value == "annual-multiple")
            q.sampling = TSampling::AnnualMultiple;
        else
            throw TUsageError("--sampling '" + value + "': the sampling is annual-maxima or annual-multiple");
    } else if (name == "--storm-gap")
        q.stormGap = WholeNumber(name, value, 1, 10080);
    else if (name == "--per-year")
        q.multiple.perYear = WholeNumber(name, value, 4, 100);
    else if (name == "--estimate") {
        const std::optional<TEstimate> e = ParseEstimate(value);
        if (!e)
            throw TUsageError("--estimate '" + value + "': the estimate is moments, l-moments or least-squares");
        q.estimate = *e;
        options.sawEstimate = true;
    } else if (name == "--samples") {
        if (value.empty())
            throw TUsageError("--samples needs a file name");
        options.samples = value;
    } else if (name == "--bootstrap")
        q.bootstrap = WholeNumber(name, value, 0, 100000);
    else if (name == "--station")
        options.station = value;
    else
        return false;
    if (known && options.firstRecordOption.empty())
        options.firstRecordOption = name;
    return true;
}

void CheckRecordOptions(TRecordOptions& options, std::optional<TCurve> curve, const std::string& periods)
{
    if (!options.given) {
        if (!options.firstRecordOption.empty())
            throw TUsageError(options.firstRecordOption + " goes with --records FILE");
        return;
    }
    TRecordRequest& q = options.request;
    q.curve = curve.value_or(TCurve::PearsonIII);
    if (!options.sawEstimate)
        q.estimate = DefaultEstimate(q.curve);
    if (q.curve == TCurve::Gev && q.estimate == TEstimate::Moments)
        throw TUsageError("--estimate moments: the GEV is estimated by l-moments or least-squares");
    if (q.curve != TCurve::Gev && q.estimate == TEstimate::LMoments)
        throw TUsageError(std::string("--estimate l-moments goes with --distribution gev, not ") + CurveName(q.curve));
    q.periods = ParsePeriods(periods);
}

}  // namespace chicago::fit
