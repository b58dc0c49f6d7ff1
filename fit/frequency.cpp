#include "fit/frequency.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/extreme_value.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>

#include "fit/fit_failure.h"
#include "platform/one_line_text.h"
#include "platform/usage_error.h"

namespace chicago::fit {

std::optional<TDistribution> ParseDistribution(std::string_view name)
{
    if (name == "pearson3")
        return TDistribution::PearsonIII;
    if (name == "gumbel")
        return TDistribution::Gumbel;
    if (name == "exponential")
        return TDistribution::Exponential;
    return std::nullopt;
}

const char* DistributionName(TDistribution distribution)
{
    switch (distribution) {
    case TDistribution::PearsonIII:
        return "pearson3";
    case TDistribution::Gumbel:
        return "gumbel";
    case TDistribution::Exponential:
        break;
    }
    return "exponential";
}

TAnnualMaxima ParseAnnualMaxima(std::string_view text, const std::string& name)
{
    const std::vector<std::string_view> lines = TextLines(text);
    if (lines.empty())
        throw TUsageError(name + ": the series is empty");
    const std::vector<std::string> header = SplitCsvLine(lines[0]);
    if (header[0] != "year")
        Fail(name, 1, 1, "",
             "the header begins with " + QuotedCell(header[0]) + ": annual maxima begin with year (year,d5,d10,...)");
    TAnnualMaxima maxima;
    for (std::size_t c = 1; c < header.size(); ++c) {
        const std::string& h = header[c];
        const std::optional<double> t = Prefixed(h, 'd');
        if (!t)
            Fail(name, 1, c + 1, h, "a duration header is d and its minutes (d5), not " + QuotedCell(h));
        if (*t <= 0)
            Fail(name, 1, c + 1, h, "the duration must be positive");
        if (!maxima.durations.empty() && *t <= maxima.durations.back())
            Fail(name, 1, c + 1, h,
                 "the durations must increase: " + ShortNumber(*t) + " after " + ShortNumber(maxima.durations.back()));
        maxima.durations.push_back(*t);
    }
    if (maxima.durations.size() < 4)
        Fail(name, 1, 0, "", "the series has " + std::to_string(maxima.durations.size()) +
                                 " durations; a fit needs at least 4");
    maxima.depth.assign(maxima.durations.size(), {});
    for (std::size_t r = 1; r < lines.size(); ++r) {
        const std::size_t row = r + 1;
        const std::vector<std::string> cells = SplitCsvLine(lines[r]);
        if (cells.size() == 1 && cells[0].empty())
            Fail(name, row, 0, "", "the row is empty");
        if (cells.size() != header.size())
            Fail(name, row, 0, "",
                 "the row has " + std::to_string(cells.size()) + " cells, the header " + std::to_string(header.size()));
        const std::optional<double> year = ParseCell(cells[0]);
        if (!year || *year != std::floor(*year) || std::fabs(*year) > 1e9)
            Fail(name, row, 1, "year", QuotedCell(cells[0]) + " is not a year");
        const long long y = static_cast<long long>(*year);
        if (!maxima.years.empty() && y <= maxima.years.back())
            Fail(name, row, 1, "year", "the years must increase: " + std::to_string(y) + " after " +
                                           std::to_string(maxima.years.back()));
        maxima.years.push_back(y);
        for (std::size_t c = 1; c < cells.size(); ++c) {
            const std::optional<double> value = ParseCell(cells[c]);
            if (!value)
                Fail(name, row, c + 1, header[c], QuotedCell(cells[c]) + " is not a number");
            if (*value <= 0)
                Fail(name, row, c + 1, header[c], QuotedCell(cells[c]) + " is not positive");
            maxima.depth[c - 1].push_back(*value);
        }
    }
    if (maxima.years.size() < kFewestYears)
        throw TUsageError(name + ": " + std::to_string(maxima.years.size()) +
                          " years of annual maxima; the frequency analysis needs at least " +
                          std::to_string(kFewestYears) + " (20 or more, 30 preferred)");
    return maxima;
}

TMoments Moments(const std::vector<double>& sample)
{
    const double n = static_cast<double>(sample.size());
    double mean = 0;
    for (const double x : sample)
        mean += x;
    mean /= n;
    double m2 = 0, m3 = 0;
    for (const double x : sample) {
        const double d = x - mean;
        m2 += d * d;
        m3 += d * d * d;
    }
    TMoments moments;
    moments.mean = mean;
    moments.deviation = std::sqrt(m2 / (n - 1));
    moments.skewness = moments.deviation > 0 ? n * m3 / ((n - 1) * (n - 2) * std::pow(moments.deviation, 3)) : 0;
    return moments;
}

TFittedDistribution::TFittedDistribution(TDistribution distribution, const TMoments& moments)
    : distribution_(distribution), moments_(moments)
{
}

double TFittedDistribution::Quantile(double F) const
{
    const double mean = moments_.mean, s = moments_.deviation;
    switch (distribution_) {
    case TDistribution::PearsonIII: {
        const double skew = moments_.skewness;
        if (std::fabs(skew) < 1e-9)
            return mean + s * boost::math::quantile(boost::math::normal_distribution<double>(), F);
        // X = mean ± s·(G − α)/√α with G gamma of shape α = 4/Cs²; a
        // negative skew mirrors it.
        const double alpha = 4 / (skew * skew);
        try {
            const boost::math::gamma_distribution<double> gamma(alpha, 1);
            if (skew > 0)
                return mean + s * (boost::math::quantile(gamma, F) - alpha) / std::sqrt(alpha);
            return mean - s * (boost::math::quantile(gamma, 1 - F) - alpha) / std::sqrt(alpha);
        } catch (const boost::math::evaluation_error&) {
            // A skew so slight (below about 1e-5) that the gamma's shape
            // passes 10^11, where Boost's incomplete gamma gives up: the
            // Wilson-Hilferty frequency factor, exact there to far below
            // a double's last digit.
            const double z = boost::math::quantile(boost::math::normal_distribution<double>(), F);
            const double k = 2 / skew * (std::pow(1 + skew * z / 6 - skew * skew / 36, 3) - 1);
            return mean + s * k;
        }
    }
    case TDistribution::Gumbel: {
        // scale = s·√6/π, location = mean − γ·scale
        const double scale = s * std::sqrt(6.0) / boost::math::constants::pi<double>();
        const double location = mean - boost::math::constants::euler<double>() * scale;
        return boost::math::quantile(boost::math::extreme_value_distribution<double>(location, scale), F);
    }
    case TDistribution::Exponential:
        break;
    }
    // two parameters: location mean − s, scale s
    return mean - s + boost::math::quantile(boost::math::exponential_distribution<double>(1 / s), F);
}

std::vector<double> ParsePeriods(std::string_view text)
{
    const std::string option = "--periods '" + std::string(text) + "'";
    std::vector<double> periods;
    for (const std::string& item : SplitCsvLine(text)) {
        const std::optional<double> T = ParseCell(item);
        if (!T)
            throw TUsageError(option + ": '" + item + "' is not a number");
        if (*T <= 1)
            throw TUsageError(option + ": a return period of annual maxima is above 1 year, not " + item);
        if (!periods.empty() && *T <= periods.back())
            throw TUsageError(option + ": the return periods must increase: " + item + " after " +
                              ShortNumber(periods.back()));
        periods.push_back(*T);
    }
    if (periods.size() < 3)
        throw TUsageError(option + ": a fit needs at least 3 return periods");
    return periods;
}

namespace {

// The distributions are fitted by their moments: those of one duration must
// be finite numbers (a depth near the largest double makes them overflow),
// and Gumbel's and the exponential's scale, the deviation, above 0.
void CheckMoments(const TMoments& moments, TDistribution distribution, double duration)
{
    const std::string maxima = "the d" + ShortNumber(duration) + " maxima";
    if (!std::isfinite(moments.mean) || !std::isfinite(moments.deviation) || !std::isfinite(moments.skewness))
        throw TFitFailure(maxima + " are too large for their mean, deviation and skew to be computed");
    if (moments.deviation == 0 && distribution != TDistribution::PearsonIII)
        throw TFitFailure(maxima + " are all the same: the " + std::string(DistributionName(distribution)) +
                          " distribution needs a deviation above 0");
}

}  // namespace

TTable TableFromMaxima(const TAnnualMaxima& maxima, TDistribution distribution, const std::vector<double>& periods)
{
    TTable table;
    table.durations = maxima.durations;
    table.periods = periods;
    table.intensity.assign(periods.size(), std::vector<double>(maxima.durations.size()));
    for (std::size_t d = 0; d < maxima.durations.size(); ++d) {
        const TMoments moments = Moments(maxima.depth[d]);
        CheckMoments(moments, distribution, maxima.durations[d]);
        const TFittedDistribution fitted(distribution, moments);
        for (std::size_t p = 0; p < periods.size(); ++p) {
            const double depth = fitted.ForReturnPeriod(periods[p]);
            if (!(depth > 0) || !std::isfinite(depth))
                throw TFitFailure("the " + std::string(DistributionName(distribution)) +
                                  " distribution of the d" + ShortNumber(maxima.durations[d]) +
                                  " maxima gives a depth of " + ShortNumber(depth) + " mm at T = " +
                                  ShortNumber(periods[p]) + " years");
            table.intensity[p][d] = depth / maxima.durations[d];
        }
    }
    return table;
}

std::string FrequencyText(const TAnnualMaxima& maxima, TDistribution distribution)
{
    std::string text = std::to_string(maxima.years.size()) + " years of annual maxima (" +
                       std::to_string(maxima.years.front()) + "–" + std::to_string(maxima.years.back()) + "), " +
                       DistributionName(distribution) +
                       " by moments; empirical frequency m/(n + 1)\n"
                       "  duration    mean (mm)   Cv      Cs      rms of the points from the curve (mm)\n";
    char line[160];
    for (std::size_t d = 0; d < maxima.durations.size(); ++d) {
        const TMoments moments = Moments(maxima.depth[d]);
        const TFittedDistribution fitted(distribution, moments);
        std::vector<double> sorted = maxima.depth[d];
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        double squares = 0;
        for (std::size_t m = 1; m <= sorted.size(); ++m) {
            const double e = fitted.Quantile(1 - EmpiricalFrequency(m, sorted.size())) - sorted[m - 1];
            squares += e * e;
        }
        std::string name = "d";
        name += ShortNumber(maxima.durations[d]);
        std::snprintf(line, sizeof line, "  %8s %12.3f %7.4f %7.4f %10.3f\n", name.c_str(), moments.mean,
                      moments.deviation / moments.mean, moments.skewness,
                      std::sqrt(squares / static_cast<double>(sorted.size())));
        text += line;
    }
    return text;
}

}  // namespace chicago::fit
